#include "admin/DeviceSettingTable.h"

#include <array>

namespace {

using enum SettingKind;

const QStringList OffOn{"Off", "On"};

// Row i is device setting i. The fixed settings are the maximum of administrators, parity,
// stop bits and date separator: an edit there would stop every later write at that item.
// The power-off, power-on and sleep times are switched off at 255, the bell at 65535.
const std::array<DeviceSettingRow, DeviceSettingCount> Rows = {{
    {"Registrable administrators number", Number, {}, 0, true},
    {"Device ID"},
    {"Languages", Pick, {"English", "Simplified Chinese", "Traditional Chinese"}},
    {"Auto power off time"},
    {"Lock control delay(20ms)"},
    {"In and out record warning"},
    {"manage record warning"},
    {"Confirm interval time"},
    {"Baud Rate", Pick, {"1200 bps", "2400 bps", "4800 bps", "9600 bps", "19200 bps", "38400 bps", "115200 bps"}},
    {"Even and Odd", Pick, {"Nothing", "Even", "Odd"}, 0, true},
    {"Stop bit", Pick, {"One", "Two"}, 0, true},
    {"Date list separator", Pick, {"\"/\"", "\"-\""}, 0, true},
    {"Network", Pick, OffOn},
    {"RS232", Pick, OffOn},
    {"RS485", Pick, OffOn},
    {"Voice", Pick, OffOn},
    {"Identification speed", Pick, {"Low speed", "High speed", "Auto"}},
    {"idle"},
    {"Shutdown time", TimeOfDay, {}, 255},
    {"PowerOn time", TimeOfDay, {}, 255},
    {"Sleep time", TimeOfDay, {}, 255},
    {"Auto Bell", TimeOfDay, {}, 65535},
    {"Match threshold"},
    {"Register threshold"},
    {"1:1 threshold"},
    {"Show score"},
    {"Unlock person count"},
    {"Only verify number card"},
    {"Net Speed", NetSpeed},
    {"Must registe card"},
    {"Time out of temp state keep"},
    {"Time out of input number"},
    {"Time out of menu keep"},
    {"Date formate"},
    {"Only 1:1"},
}};

}  // namespace

const DeviceSettingRow& deviceSettingRow(int item)
{
    return Rows.at(std::size_t(item - 1));
}
