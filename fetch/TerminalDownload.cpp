/*
 * Fetches one terminal's attendance log in a single call, from the list row through connecting,
 * reading the serial number, loading the log and forming transfer lines, to releasing the log.
 * Each failing step appends a message to the result's problems and returns early; failedCall
 * builds those messages from the terminal layer's last error. The shared FetchProgress is updated
 * at each phase and by the download callback, so a progress display can follow along.
 */
#include "fetch/TerminalDownload.h"

#include <QString>

#include "connection/TerminalConnect.h"
#include "fetch/TerminalErrorText.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "transfer/TransferLine.h"

namespace {

std::string failedCall(const char* operation, TerminalSdk& terminal)
{
    std::int32_t error = 0;
    terminal.LastErrorCode(error);
    return std::string(operation) + " failed, " + terminalErrorText(error);
}

// Forms the line of every record the loaded log delivers, up to one that cannot be formed.
void formLines(TerminalSdk& terminal, std::int32_t machineNumber, TransferBlock& block, FetchProgress& progress,
               std::vector<std::string>& problems)
{
    AttendanceRecord r;
    while (terminal.NextAttendanceRecord(machineNumber, r.enrollNumber, r.verifyMode, r.state, r.year, r.month,
                                         r.day, r.hour, r.minute, r.second, r.workCode)) {
        try {
            block.append(formatTransferLine(machineNumber, r).bytes());
        } catch (const ConversionError& error) {
            // Numbered from 1: with three lines formed, the fourth record failed and is reported
            // as "record 4"; returning stops the loop, so no later record is appended.
            problems.push_back("record " + std::to_string(block.lineCount() + 1) + ": " + error.what());
            return;
        }
        progress.records.store(block.lineCount(), std::memory_order_relaxed);
    }
}

}   // namespace

DownloadedLog downloadTerminal(TerminalSdk& terminal, const TerminalRow& row, bool syncClock,
                               FetchProgress& progress)
{
    DownloadedLog log;
    const auto machineNumber = parseIntegerText(QStringView(row[0]));
    if (!machineNumber) {
        log.problems.push_back("the row's No '" + row[0].toStdString() + "' is not a valid integer value");
        return log;
    }

    progress.phase = FetchProgress::Phase::Connecting;
    try {
        if (!connectTerminal(terminal, row)) {
            // The operation named depends on whether the row's third field is empty.
            log.problems.push_back(failedCall(row[2].isEmpty() ? "ConnectSerial" : "ConnectNetwork", terminal));
            return log;
        }
    } catch (const ConversionError& error) {
        log.problems.push_back(std::string("the row: ") + error.what());
        return log;
    }
    std::string serialNumber;
    if (!terminal.ReadSerialNumber(*machineNumber, serialNumber)) {
        log.problems.push_back(failedCall("ReadSerialNumber", terminal));
        return log;
    }
    // Kept as valid text so that it reads back from the state file as it was written.
    log.serialNumber = QString::fromUtf8(serialNumber).toStdString();
    // An empty serial number would leave the state with no key for this terminal, so the download
    // stops.
    if (log.serialNumber.empty()) {
        log.problems.push_back("the terminal gives no serial number, which tells it apart in what runs remember");
        return log;
    }
    std::int32_t recordCount = 0;
    if (terminal.GetDeviceStatus(*machineNumber, 6, recordCount) && recordCount > 0)
        progress.recordsExpected = recordCount;

    progress.phase = FetchProgress::Phase::Downloading;
    terminal.setDownloadProgress([&progress](std::uint64_t received, std::uint64_t expected) {
        progress.bytesReceived.store(received, std::memory_order_relaxed);
        progress.bytesExpected.store(expected, std::memory_order_relaxed);
    });
    const bool loaded = terminal.LoadAttendanceLog(*machineNumber);
    // The callback refers to progress by reference, so it is removed as soon as the load returns.
    terminal.setDownloadProgress({});
    if (!loaded) {
        log.problems.push_back(failedCall("LoadAttendanceLog", terminal));
        return log;
    }

    progress.phase = FetchProgress::Phase::Forming;
    log.block.emplace();
    log.block->reserve(progress.recordsExpected);
    formLines(terminal, *machineNumber, *log.block, progress, log.problems);
    // Frees the log and the terminal before the lines wait for the file.
    terminal.FinishLogRead(*machineNumber);
    if (syncClock && !terminal.SyncTerminalClock(*machineNumber))
        log.problems.push_back(failedCall("SyncTerminalClock", terminal));
    return log;
}
