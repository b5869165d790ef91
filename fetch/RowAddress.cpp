#include "fetch/RowAddress.h"

QString rowAddress(const TerminalRow& row)
{
    const QString& address = row[2];
    const QString& port = row[3];
    const QString& baudRate = row[4];
    return address.isEmpty() ? QString("COM%1 %2").arg(port, baudRate) : QString("%1:%2").arg(address, port);
}
