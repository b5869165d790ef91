#include "transfer/RecordTransfer.h"

#include <algorithm>

#include "transfer/TransferFile.h"
#include "transfer/TransferLine.h"

void transferAttendanceLog(TerminalSdk& terminal, int32_t machineNumber, const QString& path,
                           const TransferProgress& progress)
{
    TransferFile file(path);
    terminal.setDownloadProgress(progress.downloading);
    const bool loaded = terminal.LoadAttendanceLog(machineNumber);
    terminal.setDownloadProgress({});
    progress.loadEnded();
    if (!loaded)
        return;
    DownloadedRecord r;
    try {
        while (terminal.NextAttendanceRecord(machineNumber, r.enrollNumber, r.verifyMode, r.state, r.year, r.month,
                                             r.day, r.hour, r.minute, r.second, r.workCode)) {
            progress.recordFetched();
            file.append(formatTransferLine(machineNumber, r).bytes());
        }
    } catch (...) {
        // Whatever stops the transfer, the whole lines before it reach the file first; if they
        // cannot, that file error is the one the operator sees.
        file.flush();
        throw;
    }
    file.flush();
    terminal.FinishLogRead(machineNumber);
}

int downloadedShare(std::uint64_t received, std::uint64_t expected, int scale)
{
    if (expected == 0 || scale <= 0)
        return 0;
    // In 128 bits: a log's size times a record count may not fit in 64.
    const auto share = static_cast<unsigned __int128>(std::min(received, expected)) * unsigned(scale) / expected;
    return int(share);
}
