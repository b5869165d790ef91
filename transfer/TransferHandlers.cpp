#include "app/TfMain.h"

void TfMain::ReadTransferFileSetting()
{
}

void TfMain::SpeedButton1Click(QObject*)
{
}

void TfMain::bitbtBilgiAktarClick(QObject*)
{
}

