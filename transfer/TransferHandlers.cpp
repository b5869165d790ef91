#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/DataDir.h"
#include "platform/ProfileFile.h"
#include "transfer/RecordTransfer.h"

#include <QFileDialog>

namespace {

QString settingsPath()
{
    return dataDir() + "Settings.ini";
}

QString defaultTransferFile()
{
    return dataDir() + "Records.txt";
}

}   // namespace

void TfMain::ReadTransferFileSetting()
{
    edTermFile->setText(readProfileString(settingsPath(), "Terminal", "TransferFile", defaultTransferFile()));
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
    const QString path = edTermFile->text().isEmpty() ? defaultTransferFile() : edTermFile->text();
    transferAttendanceLog(*Terminal, CurrentMachineNumber, path, [this] { Gauge1->AddProgress(1); });
}
