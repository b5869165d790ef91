#include "connection/TerminalConnect.h"

#include "platform/IntegerText.h"

ConnectAttempt connectTerminal(TerminalSdk& terminal, const TerminalRow& row)
{
    const QString& number = row[0];
    const QString& address = row[2];
    const QString& port = row[3];
    const QString& baudRate = row[4];
    if (!address.isEmpty()) {
        const int32_t tcpPort = convertIntegerText(port);
        return {"ConnectNetwork", terminal.ConnectNetwork(address.toStdString(), tcpPort)};
    }
    const int32_t baud = convertIntegerText(baudRate);
    const int32_t terminalNumber = convertIntegerText(number);
    const int32_t comPort = convertIntegerText(port);
    return {"ConnectSerial", terminal.ConnectSerial(comPort, terminalNumber, baud)};
}
