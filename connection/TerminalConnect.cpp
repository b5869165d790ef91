/*
 * Picks a network connection when the row has an address and a serial connection otherwise. It
 * converts the needed cells to integers first and returns the name of the call made with that
 * call's result.
 */
#include "connection/TerminalConnect.h"

#include "platform/IntegerText.h"

ConnectAttempt connectTerminal(TerminalSdk& terminal, const TerminalRow& row)
{
    if (!row.address.isEmpty()) {
        const int32_t tcpPort = convertIntegerText(row.port);
        return {"ConnectNetwork", terminal.ConnectNetwork(row.address.toStdString(), tcpPort)};
    }
    const int32_t baud = convertIntegerText(row.baudRate);
    const int32_t terminalNumber = convertIntegerText(row.number);
    const int32_t comPort = convertIntegerText(row.port);
    return {"ConnectSerial", terminal.ConnectSerial(comPort, terminalNumber, baud)};
}
