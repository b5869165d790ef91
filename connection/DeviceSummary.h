#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

#include "sdk/TerminalSdk.h"

// Names of the device status items 1 to 12 (index 0 unused), padded for the summary.
extern const std::array<QString, 13> StatusItemNames;

// Text from the terminal layer (UTF-8) as single-byte text: what code page 1254 can hold,
// "?" for any other character.
QString singleByteText(const std::string& utf8);

// The device summary lines: MAC address, firmware, serial number, terminal type, clock and
// the twelve status items (a failed item gives its error line). When item 6 is read,
// attendanceRecordCount becomes its value; otherwise it is left as it was.
QStringList deviceSummaryLines(TerminalSdk& terminal, int32_t machineNumber, int32_t& attendanceRecordCount);

// The terminal clock as clock text "yyyy.mm.dd hh:mm".
QString terminalClockText(TerminalSdk& terminal, int32_t machineNumber);
