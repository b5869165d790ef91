#include "app/TfMain.h"

void TfMain::SetUpDevInfoPickLists()
{
}

void TfMain::BitBtn9Click(QObject*)
{
}

void TfMain::BitBtn10Click(QObject*)
{
}

QString TfMain::FormatTimeOfDay(int32_t)
{
    return {};
}

int32_t TfMain::ParseTimeOfDay(const QString&)
{
    return 0;
}

QString TfMain::NetSpeedName(int32_t)
{
    return {};
}

int32_t TfMain::NetSpeedCode(const QString&)
{
    return 0;
}

