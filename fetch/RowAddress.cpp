/*
 * Network form host:port, or serial form when the row's address is empty.
 */
#include "fetch/RowAddress.h"

QString rowAddress(const TerminalRow& row)
{
    return row.address.isEmpty() ? QString("COM%1 %2").arg(row.port, row.baudRate)
                                 : QString("%1:%2").arg(row.address, row.port);
}
