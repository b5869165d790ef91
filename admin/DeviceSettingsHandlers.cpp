#include "admin/DeviceSettingsEditor.h"
#include "admin/DeviceSettingsPasses.h"
#include "admin/NetSpeed.h"
#include "admin/TimeOfDay.h"
#include "app/ProcessState.h"
#include "app/TfMain.h"

void TfMain::SetUpDevInfoEditor()
{
    initDeviceSettingsEditor(*vleDevInfo);
    // An item the operator changes becomes pending, to be sent by the next "Ayarları Yükle".
    devInfoEditTracking_ = trackEditedSettings(*vleDevInfo, PendingSettings);
}

void TfMain::SetUpDevInfoPickLists()
{
    setUpDeviceSettingPickLists(*vleDevInfo);
}

void TfMain::BitBtn9Click(QObject*)
{
    readDeviceSettings(*Terminal, CurrentMachineNumber, *vleDevInfo, PendingSettings,
                       [this](const QString& line) { Memo1->appendPlainText(line); });
}

void TfMain::BitBtn10Click(QObject*)
{
    writePendingSettings(*Terminal, CurrentMachineNumber, *vleDevInfo, PendingSettings,
                         [this](const QString& line) { Memo1->appendPlainText(line); });
}

QString TfMain::FormatTimeOfDay(int32_t value)
{
    return formatTimeOfDay(value);
}

int32_t TfMain::ParseTimeOfDay(const QString& text)
{
    return parseTimeOfDay(text);
}

QString TfMain::NetSpeedName(int32_t code)
{
    return netSpeedName(code);
}

int32_t TfMain::NetSpeedCode(const QString& text)
{
    return netSpeedCode(text);
}
