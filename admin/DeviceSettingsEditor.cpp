#include "admin/DeviceSettingsEditor.h"

#include "controls/ValueListEditor.h"

void initDeviceSettingsEditor(ValueListEditor&)
{
}
