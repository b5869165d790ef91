#include "transfer/TransferLine.h"

#include <QString>
#include <charconv>
#include <cstring>

#include "platform/IntegerText.h"

void TransferLine::putPadded(int32_t number, int width)
{
    char digits[11];
    const int length = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    for (int i = length; i < width; ++i)
        put('0');
    std::memcpy(line_ + size_, digits, size_t(length));
    size_ += length;
}

TransferLine formatTransferLine(int32_t machineNumber, const AttendanceRecord& record)
{
    const int32_t enrollNumber = StrToInt(QString::fromStdString(record.enrollNumber));
    TransferLine line;
    line.putPadded(machineNumber, 5);
    line.put(' ');
    line.putPadded(enrollNumber, 10);
    line.put(' ');
    line.putPadded(record.verifyMode, 5);
    line.put(' ');
    line.putPadded(record.state, 5);
    line.put(' ');
    line.putPadded(record.year, 0);
    line.put('/');
    line.putPadded(record.month, 2);
    line.put('/');
    line.putPadded(record.day, 2);
    line.put(' ');
    line.putPadded(record.hour, 2);
    line.put(':');
    line.putPadded(record.minute, 2);
    line.put(':');
    line.putPadded(record.second, 2);
    line.put(' ');
    line.putPadded(record.workCode, 10);
    line.put('\r');
    line.put('\n');
    return line;
}
