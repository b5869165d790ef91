#pragma once
#include <QString>
#include <cstdint>
#include <functional>

#include "sdk/TerminalSdk.h"

// Appends every attendance record the terminal delivers to the transfer file at path, one
// transfer line each, as soon as it is fetched. The file is opened (created when missing)
// before any terminal call. onRecord runs for each record before its line is formed.
// FinishLogRead is called once after the last record; not when the log cannot be loaded,
// nor when a record stops the transfer (ConversionError, FileError). A transfer stopped by a
// record first writes the lines before it; a failure there raises its FileError instead. The
// file is closed on every path.
void transferAttendanceLog(TerminalSdk& terminal, int32_t machineNumber, const QString& path,
                           const std::function<void()>& onRecord);
