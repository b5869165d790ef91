#pragma once
#include <QByteArrayView>
#include <cstdint>
#include <string>

// One attendance record as the terminal layer hands it out during a download (the enroll
// number as text, the time in fields), before it becomes a transfer line.
struct DownloadedRecord {
    std::string enrollNumber;   // integer text
    int32_t verifyMode = 0, state = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int32_t workCode = 0;
};

// One formed transfer line, held in place: a transfer forms millions of them.
class TransferLine {
public:
    QByteArrayView bytes() const { return {line_, size_}; }

private:
    friend TransferLine formatTransferLine(int32_t, const DownloadedRecord&);
    // PadNumber's text of number, in bytes.
    void putPadded(int32_t number, int width);
    void put(char c) { line_[size_++] = c; }

    char line_[11 * 12 + 2];   // eleven fields of at most 11 characters, each with its separator, CR LF
    int size_ = 0;   // an index, not a pointer, so the line may be copied
};

// The transfer line of a record, CR LF included:
// "00000 0000000123 00001 00000 2024/03/05 08:07:09 0000000000". Widths are minimum widths,
// nothing is cut. The enroll number must be integer text (ConversionError otherwise); the
// line is formed whole before anything is written.
TransferLine formatTransferLine(int32_t machineNumber, const DownloadedRecord& record);
