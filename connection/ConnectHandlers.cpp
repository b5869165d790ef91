/*
 * Handles the connect button and the two helpers it uses. BitBtn3Click connects to the terminal of
 * the grid's current row. On success it shows a blue "connected" caption, writes the device
 * summary into the memo, enables the transfer button and the second tab, and fills the terminal
 * clock and address fields. On failure it writes the failed call's line, shows a red caption and
 * disables the transfer button and the tab. ShowDeviceSummary also updates AttendanceRecordCount.
 */
#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "connection/DeviceSummary.h"
#include "connection/TerminalConnect.h"
#include "platform/Cp1254.h"
#include "platform/FailedCallLine.h"
#include "terminals/TerminalListGrid.h"

namespace {

// Colours the caption through the label's WindowText palette role, so only that label's text
// changes colour.
void showConnectionState(QLabel& label, const QString& caption, const QColor& colour)
{
    label.setText(caption);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

}   // namespace

void TfMain::BitBtn3Click(QObject*)
{
    Memo1->clear();
    // If a row cell is not integer text, connectTerminal throws ConversionError before any
    // terminal call. The memo is then already cleared, and the caption and enabled states stay as
    // they were.
    const ConnectAttempt attempt = connectTerminal(*Terminal, gridRow(*sgTermList, sgTermList->Row()));
    if (attempt.connected) {
        showConnectionState(*Label6, QStringLiteral("Bağlı..."), QColor(0, 0, 255));
        ShowDeviceSummary();
        bitbtBilgiAktar->setEnabled(true);
        edTermDateTime->setText(ReadTerminalClockText());
        std::string address;
        Terminal->ReadTerminalAddress(CurrentMachineNumber, address);
        edTerminalIp->setText(singleByteText(address));
        TabSheet2->setEnabled(true);
    } else {
        Memo1->appendPlainText(QStringLiteral("Bağlantı Kurulamadı..."));
        // Why it failed: a comm key (2005), a silent terminal (-3), a missing or forbidden port (-5, -6).
        int32_t error = 0;
        Terminal->LastErrorCode(error);
        Memo1->appendPlainText(failedCallLine(attempt.operation, error));
        showConnectionState(*Label6, QStringLiteral("Bağlı Değil..."), QColor(255, 0, 0));
        bitbtBilgiAktar->setEnabled(false);
        TabSheet2->setEnabled(false);
    }
}

void TfMain::ShowDeviceSummary()
{
    // AttendanceRecordCount changes only when status item 6 reads successfully; otherwise it keeps
    // its earlier value.
    for (const QString& line : deviceSummaryLines(*Terminal, CurrentMachineNumber, AttendanceRecordCount))
        Memo1->appendPlainText(line);
}

QString TfMain::ReadTerminalClockText()
{
    return terminalClockText(*Terminal, CurrentMachineNumber);
}
