/*
 * Splits one terminal's fetch into three calls made in order: load connects and downloads the log,
 * formLines turns the loaded records into a TransferBlock, and finish releases the log and may set
 * the clock. load stores the machine number that the later two use, so they expect a load that
 * returned true. Every step records failures in problems_ and moves the shared FetchProgress
 * through its phases, from Connecting to Writing.
 */
#include "fetch/TerminalFetch.h"

#include <QString>

#include "connection/TerminalConnect.h"
#include "fetch/TerminalErrorText.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "transfer/TransferLine.h"

TerminalFetch::TerminalFetch(TerminalSdk& terminal, const TerminalRow& row, FetchProgress& progress)
    : terminal_(terminal), row_(row), progress_(progress)
{
}

void TerminalFetch::addFailedCall(const char* operation)
{
    std::int32_t error = 0;
    terminal_.LastErrorCode(error);
    problems_.push_back(std::string(operation) + " failed, " + terminalErrorText(error));
}

bool TerminalFetch::load()
{
    const auto machineNumber = parseIntegerText(QStringView(row_.number));
    if (!machineNumber) {
        problems_.push_back("the row's No '" + row_.number.toStdString() + "' is not a valid integer value");
        return false;
    }
    machineNumber_ = *machineNumber;

    progress_.phase = FetchProgress::Phase::Connecting;
    try {
        // connectTerminal reports which call it tried, so the problem names the serial or network
        // operation that failed.
        const ConnectAttempt attempt = connectTerminal(terminal_, row_);
        if (!attempt.connected) {
            addFailedCall(attempt.operation);
            return false;
        }
    } catch (const ConversionError& error) {
        problems_.push_back(std::string("the row: ") + error.what());
        return false;
    }
    std::string serialNumber;
    if (!terminal_.ReadSerialNumber(machineNumber_, serialNumber)) {
        addFailedCall("ReadSerialNumber");
        return false;
    }
    // Kept as valid text, so that it reads back from the state file as it was written.
    serialNumber_ = QString::fromUtf8(serialNumber).toStdString();
    if (serialNumber_.empty()) {
        problems_.push_back("the terminal gives no serial number, which tells it apart in what runs remember");
        return false;
    }
    std::int32_t recordCount = 0;
    // Only a positive count is stored; it sizes the block and gives the progress its total.
    if (terminal_.GetDeviceStatus(machineNumber_, 6, recordCount) && recordCount > 0)
        progress_.recordsExpected = recordCount;

    progress_.phase = FetchProgress::Phase::Downloading;
    // The callback captures this, so it is cleared right after the load, before it could outlive
    // this step.
    terminal_.setDownloadProgress([this](std::uint64_t received, std::uint64_t expected) {
        progress_.bytesReceived.store(received, std::memory_order_relaxed);
        progress_.bytesExpected.store(expected, std::memory_order_relaxed);
    });
    const bool loaded = terminal_.LoadAttendanceLog(machineNumber_);
    terminal_.setDownloadProgress({});
    if (!loaded) {
        addFailedCall("LoadAttendanceLog");
        return false;
    }
    // Loaded lines wait here until the transfer file is this terminal's turn.
    progress_.phase = FetchProgress::Phase::AwaitingFile;
    return true;
}

TransferBlock TerminalFetch::formLines()
{
    progress_.phase = FetchProgress::Phase::Forming;
    TransferBlock block;
    block.reserve(progress_.recordsExpected);
    DownloadedRecord r;
    while (terminal_.NextAttendanceRecord(machineNumber_, r.enrollNumber, r.verifyMode, r.state, r.year, r.month,
                                          r.day, r.hour, r.minute, r.second, r.workCode)) {
        try {
            block.append(formatTransferLine(machineNumber_, r).bytes());
        } catch (const ConversionError& error) {
            problems_.push_back("record " + std::to_string(block.lineCount() + 1) + ": " + error.what());
            // break, not return, so the phase still moves to Writing and the lines before the
            // failed record are returned.
            break;
        }
        progress_.records.store(block.lineCount(), std::memory_order_relaxed);
    }
    progress_.phase = FetchProgress::Phase::Writing;
    return block;
}

void TerminalFetch::finish(bool syncClock)
{
    // Releases the log even when formLines stopped at a bad record.
    terminal_.FinishLogRead(machineNumber_);
    if (syncClock && !terminal_.SyncTerminalClock(machineNumber_))
        addFailedCall("SyncTerminalClock");
}
