#include "platform/ClockText.h"
#include "app/ProcessState.h"
#include "app/TfMain.h"

// Each action is one terminal call; results are ignored and nothing is reported.

void TfMain::SpeedButton2Click(QObject*)
{
    const ClockValues clock = parseClockText(edTermDateTime->text());
    Terminal->WriteTerminalClock(CurrentMachineNumber, clock.year, clock.month, clock.day, clock.hour,
                                 clock.minute, 0);
}

void TfMain::SpeedButton3Click(QObject*)
{
    edTermDateTime->setText(ReadTerminalClockText());
}

void TfMain::SpeedButton4Click(QObject*)
{
    Terminal->SyncTerminalClock(CurrentMachineNumber);
}

void TfMain::SpeedButton5Click(QObject*)
{
    // The terminal takes a new address only on restart, so restart whatever the write gave.
    Terminal->WriteTerminalAddress(CurrentMachineNumber, edTerminalIp->text().toStdString());
    Terminal->RestartTerminal(CurrentMachineNumber);
}

void TfMain::BitBtn4Click(QObject*)
{
    Terminal->ClearAdmins(CurrentMachineNumber);
}

void TfMain::BitBtn5Click(QObject*)
{
    Terminal->ClearTerminalScreen();
}

void TfMain::BitBtn6Click(QObject*)
{
    Terminal->SoundBeep(2000);
}

void TfMain::BitBtn7Click(QObject*)
{
    Terminal->RestartTerminal(CurrentMachineNumber);
}

void TfMain::BitBtn8Click(QObject*)
{
    Terminal->PowerOffTerminal(CurrentMachineNumber);
}
