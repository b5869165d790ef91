#include "transfer/RecordTransfer.h"

#include "transfer/TransferFile.h"
#include "transfer/TransferLine.h"

void transferAttendanceLog(TerminalSdk& terminal, int32_t machineNumber, const QString& path,
                           const std::function<void()>& onRecord)
{
    TransferFile file(path);
    if (!terminal.LoadAttendanceLog(machineNumber))
        return;
    AttendanceRecord r;
    while (terminal.NextAttendanceRecord(machineNumber, r.enrollNumber, r.verifyMode, r.state, r.year, r.month,
                                         r.day, r.hour, r.minute, r.second, r.workCode)) {
        onRecord();
        file.append(formatTransferLine(machineNumber, r).bytes());
    }
    file.flush();
    terminal.FinishLogRead(machineNumber);
}
