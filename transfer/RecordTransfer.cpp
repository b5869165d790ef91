#include "transfer/RecordTransfer.h"

#include "transfer/TransferFile.h"
#include "transfer/TransferLine.h"

void transferAttendanceLog(TerminalSdk& terminal, int32_t machineNumber, const QString& path,
                           const std::function<void()>& onRecord)
{
    TransferFile file(path);
    if (!terminal.LoadAttendanceLog(machineNumber))
        return;
    DownloadedRecord r;
    try {
        while (terminal.NextAttendanceRecord(machineNumber, r.enrollNumber, r.verifyMode, r.state, r.year, r.month,
                                             r.day, r.hour, r.minute, r.second, r.workCode)) {
            onRecord();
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
