#include "transfer/TransferLine.h"

#include <QString>

#include "platform/IntegerText.h"
#include "platform/PadNumber.h"

QByteArray formatTransferLine(int32_t machineNumber, const AttendanceRecord& record)
{
    const int32_t enrollNumber = StrToInt(QString::fromStdString(record.enrollNumber));
    const QString line = PadNumber(machineNumber, 5) + u' ' + PadNumber(enrollNumber, 10) + u' '
                         + PadNumber(record.verifyMode, 5) + u' ' + PadNumber(record.state, 5) + u' '
                         + QString::number(record.year) + u'/' + PadNumber(record.month, 2) + u'/'
                         + PadNumber(record.day, 2) + u' ' + PadNumber(record.hour, 2) + u':'
                         + PadNumber(record.minute, 2) + u':' + PadNumber(record.second, 2) + u' '
                         + PadNumber(record.workCode, 10) + QStringLiteral("\r\n");
    return line.toLatin1();
}
