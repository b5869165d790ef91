#include "app/TfMain.h"

void TfMain::SpeedButton2Click(QObject*)
{
}

void TfMain::SpeedButton3Click(QObject*)
{
}

void TfMain::SpeedButton4Click(QObject*)
{
}

void TfMain::SpeedButton5Click(QObject*)
{
}

void TfMain::BitBtn4Click(QObject*)
{
}

void TfMain::BitBtn5Click(QObject*)
{
}

void TfMain::BitBtn6Click(QObject*)
{
}

void TfMain::BitBtn7Click(QObject*)
{
}

void TfMain::BitBtn8Click(QObject*)
{
}

