#include "app/TfMain.h"

void LoadTerminalList()
{
}

void SaveTerminalList()
{
}

void TfMain::BitBtn1Click(QObject*)
{
}

void TfMain::BitBtn2Click(QObject*)
{
}

