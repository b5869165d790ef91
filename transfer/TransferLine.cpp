/*
 * Forms a transfer line in TransferLine's fixed buffer. The enroll text is converted first, so a
 * ConversionError leaves nothing formed; then each field is padded by writePadNumber and followed
 * by its separator.
 */
#include "transfer/TransferLine.h"

#include <string_view>

#include "platform/IntegerText.h"
#include "platform/PadNumber.h"

void TransferLine::putPadded(int32_t number, int width)
{
    // size_ advances to where writePadNumber stopped, measured from the buffer's start.
    size_ = int(writePadNumber(line_ + size_, number, width) - line_);
}

TransferLine formatTransferLine(int32_t machineNumber, const DownloadedRecord& record)
{
    const int32_t enrollNumber = convertIntegerText(std::string_view(record.enrollNumber));
    // Each field padded to its width, then the separator that follows it.
    const struct {
        int32_t value;
        int width;
        char separator;
    } fields[] = {
        {machineNumber, 5, ' '}, {enrollNumber, 10, ' '}, {record.verifyMode, 5, ' '}, {record.state, 5, ' '},
        {record.year, 0, '/'},   {record.month, 2, '/'},  {record.day, 2, ' '},        {record.hour, 2, ':'},
        {record.minute, 2, ':'}, {record.second, 2, ' '}, {record.workCode, 10, '\r'},
    };
    TransferLine line;
    for (const auto& field : fields) {
        line.putPadded(field.value, field.width);
        line.put(field.separator);
    }
    // The last separator was CR, so this completes the CR LF.
    line.put('\n');
    return line;
}
