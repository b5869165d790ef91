#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/ProfileFile.h"
#include "transfer/RecordTransfer.h"
#include "transfer/TransferFileSetting.h"

#include <QFileDialog>

void TfMain::ReadTransferFileSetting()
{
    edTermFile->setText(readTransferFileSetting());
}

void TfMain::SpeedButton1Click(QObject*)
{
    // The dialog keeps the chosen name for its next showing; it is not primed from the field.
    if (OpenDlg->exec() == QDialog::Accepted && !OpenDlg->selectedFiles().isEmpty())
        edTermFile->setText(OpenDlg->selectedFiles().constFirst());
    writeProfileString(settingsPath(), "Terminal", "TransferFile", edTermFile->text());
}

void TfMain::bitbtBilgiAktarClick(QObject*)
{
    Gauge1->SetMaxValue(AttendanceRecordCount);
    Gauge1->SetProgress(0);
    // The gauge follows the log's download, then starts again and counts the records.
    TransferProgress progress;
    progress.downloading = [this](std::uint64_t received, std::uint64_t expected) {
        Gauge1->SetProgress(downloadedShare(received, expected, Gauge1->MaxValue()));
    };
    progress.loadEnded = [this] { Gauge1->SetProgress(0); };
    progress.recordFetched = [this] { Gauge1->AddProgress(1); };
    transferAttendanceLog(*Terminal, CurrentMachineNumber, transferFilePath(edTermFile->text()), progress);
}
