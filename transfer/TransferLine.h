#pragma once
#include <QByteArray>
#include <cstdint>
#include <string>

// One attendance record as the terminal layer gives it.
struct AttendanceRecord {
    std::string enrollNumber;   // integer text
    int32_t verifyMode = 0, state = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int32_t workCode = 0;
};

// The transfer line of a record, CR LF included:
// "00000 0000000123 00001 00000 2024/03/05 08:07:09 0000000000". Widths are minimum widths,
// nothing is cut. The enroll number must be integer text (ConversionError otherwise); the
// line is formed whole before anything is written.
QByteArray formatTransferLine(int32_t machineNumber, const AttendanceRecord& record);
