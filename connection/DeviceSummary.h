#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "sdk/TerminalSdk.h"

// Names of the device status items 1 to 12 (index 0 unused), padded for the summary.
extern const std::array<QString, 13> StatusItemNames;

// The device summary lines: MAC address, firmware, serial number, terminal type, clock and
// the twelve status items (a failed item gives its error line). When item 6 is read,
// attendanceRecordCount becomes its value; otherwise it is left as it was.
QStringList deviceSummaryLines(TerminalSdk& terminal, int32_t machineNumber, int32_t& attendanceRecordCount);

// The terminal clock as clock text "yyyy.mm.dd hh:mm".
QString terminalClockText(TerminalSdk& terminal, int32_t machineNumber);
