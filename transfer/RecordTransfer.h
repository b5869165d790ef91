#pragma once
#include <QString>
#include <cstdint>
#include <functional>

#include "sdk/TerminalSdk.h"

// What a transfer tells its caller as it goes, on the caller's thread.
struct TransferProgress {
    // While the log downloads: bytes received so far and bytes expected (0 until known).
    TerminalSdk::DownloadProgress downloading;
    // Once the load has ended, whether it succeeded or not.
    std::function<void()> loadEnded;
    // For each record fetched, before its line is formed.
    std::function<void()> recordFetched;
};

// Appends every attendance record the terminal delivers to the transfer file at path, one
// transfer line each, as soon as it is fetched. The file is opened (created when missing)
// before any terminal call. FinishLogRead is called once after the last record; not when the
// log cannot be loaded, nor when a record stops the transfer (ConversionError, FileError). A
// transfer stopped by a record first writes the lines before it; a failure there raises its
// FileError instead. The file is closed on every path.
void transferAttendanceLog(TerminalSdk& terminal, int32_t machineNumber, const QString& path,
                           const TransferProgress& progress);

// The part of `scale` that `received` of `expected` bytes make, rounded down: 0 while nothing
// is expected, `scale` once everything has come.
int downloadedShare(std::uint64_t received, std::uint64_t expected, int scale);
