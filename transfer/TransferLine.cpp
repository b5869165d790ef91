#include "transfer/TransferLine.h"

#include <string_view>

#include "platform/IntegerText.h"
#include "platform/PadNumber.h"

void TransferLine::putPadded(int32_t number, int width)
{
    size_ = int(writePadNumber(line_ + size_, number, width) - line_);
}

TransferLine formatTransferLine(int32_t machineNumber, const DownloadedRecord& record)
{
    const int32_t enrollNumber = convertIntegerText(std::string_view(record.enrollNumber));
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
