#include "app/TfMain.h"

void TfMain::BitBtn3Click(QObject*)
{
}

void TfMain::ShowDeviceSummary()
{
}

QString TfMain::ReadTerminalClockText()
{
    return {};
}

