/*
 * Window handlers that tie the device-settings editor to the terminal. Set-up builds the editor
 * and starts recording edits in PendingSettings. One button reads every setting and leaves nothing
 * pending; the other sends only the pending ones. Both report through lines appended to Memo1.
 */
#include "admin/DeviceSettingsEditor.h"
#include "admin/DeviceSettingsPasses.h"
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
