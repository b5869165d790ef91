#pragma once
#include <QStringList>
#include <cstdint>

// What the settings editor knows of each of the 35 device settings.

// How a setting's value is shown in its editor cell.
enum class SettingKind {
    Number,      // the decimal number
    Pick,        // the entry of the row's pick list at that position
    TimeOfDay,   // "h:m", or NoTimeOfDay while switched off
    NetSpeed,    // a network-speed name
};

struct DeviceSettingRow {
    const char* key;   // the terminal's own English name
    SettingKind kind = SettingKind::Number;
    QStringList pickList = {};   // the entries of a Pick row
    // The value of a TimeOfDay row while switched off, which a read shows as NoTimeOfDay.
    int32_t switchedOff = 0;
    // The terminal layer can never write it (SetDeviceInfo fails with NotSupported).
    bool fixed = false;
};

inline constexpr int DeviceSettingCount = 35;

// The row of device setting item, 1 to DeviceSettingCount.
const DeviceSettingRow& deviceSettingRow(int item);
