/*
 * Maps terminal item numbers, counted from 1, to what backs them: status items to fields of the
 * free-sizes reply, and device settings to option names, fixed values or nothing. storedValue and
 * settingValue translate between a setting's pick-list position and the code the terminal stores,
 * for the settings that have a code table; the other settings pass values through unchanged.
 */
#include "sdk/DeviceItems.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "sdk/TerminalSdk.h"
#include "sdk/protocol/FreeSizes.h"

namespace {

// Indexed by item - 1, so status item 6 reads the FreeAttendanceRecords field.
constexpr std::array<std::size_t, 12> StatusFields = {
    protocol::FreeAdmins,                 // 1
    protocol::FreeUsers,                  // 2
    protocol::FreeFingerprints,           // 3
    protocol::FreePasswords,              // 4
    protocol::FreeOpLogRecords,           // 5
    protocol::FreeAttendanceRecords,      // 6
    protocol::FreeFingerprintCapacity,    // 7
    protocol::FreeUserCapacity,           // 8
    protocol::FreeAttendanceCapacity,     // 9
    protocol::FreeRemainingFingerprints,  // 10
    protocol::FreeRemainingUsers,         // 11
    protocol::FreeRemainingAttendance,    // 12
};

using Kind = DeviceSetting::Kind;

// Pick-list positions 0-6 of the serial line's rate; a position beyond is no rate at all.
constexpr std::int32_t BaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 115200};
// The terminals' language codes by pick-list position: only English (97) is known; the
// other languages of the list cannot be asked for.
constexpr std::int32_t LanguageCodes[] = {97};

// Indexed by item - 1.
constexpr std::array<DeviceSetting, 35> DeviceSettings = {{
    {Kind::Missing},                     // 1 maximum administrators
    {Kind::Option, "DeviceID"},          // 2
    {Kind::Option, "Language", 0, LanguageCodes, sdkerror::NotSupported},  // 3
    {Kind::Option, "IdleMinute"},        // 4
    {Kind::Option, "LockOn"},            // 5
    {Kind::Option, "AlarmAttLog"},       // 6
    {Kind::Option, "AlarmOpLog"},        // 7
    {Kind::Option, "AlarmReRec"},        // 8
    {Kind::Option, "RS232BaudRate", 0, BaudRates, sdkerror::InvalidArgument},  // 9
    {Kind::Fixed, nullptr, 0},           // 10 parity
    {Kind::Fixed, nullptr, 0},           // 11 stop bits
    {Kind::Fixed, nullptr, 1},           // 12 date separator
    {Kind::Option, "NetworkOn"},         // 13
    {Kind::Option, "RS232On"},           // 14
    {Kind::Option, "RS485On"},           // 15
    {Kind::Option, "VoiceOn"},           // 16
    {Kind::Option, "MSpeed"},            // 17
    {Kind::Option, "IdlePower"},         // 18
    {Kind::Option, "AutoPowerOff"},      // 19
    {Kind::Option, "AutoPowerOn"},       // 20
    {Kind::Option, "AutoPowerSuspend"},  // 21
    {Kind::Option, "AutoAlarm1"},        // 22
    {Kind::Option, "MThreshold"},        // 23
    {Kind::Option, "EThreshold"},        // 24
    {Kind::Option, "VThreshold"},        // 25
    {Kind::Option, "ShowScore"},         // 26
    {Kind::Option, "UnlockPerson"},      // 27
    {Kind::Option, "OnlyPINCard"},       // 28
    {Kind::Option, "HiSpeedNet"},        // 29
    {Kind::Option, "MustEnroll"},        // 30
    {Kind::Option, "TOState"},           // 31
    {Kind::Option, "TOInput"},           // 32
    {Kind::Option, "TOMenu"},            // 33
    {Kind::Option, "DtFmt"},             // 34
    {Kind::Option, "Must1To1"},          // 35
}};

} // namespace

std::optional<std::size_t> freeSizesFieldOfStatusItem(std::int32_t item)
{
    // Item 0, negative items and anything past 12 give no field.
    if (item < 1 || item > std::int32_t(StatusFields.size()))
        return std::nullopt;
    return StatusFields[std::size_t(item - 1)];
}

std::optional<DeviceSetting> deviceSetting(std::int32_t item)
{
    // Items outside 1 to 35 give no setting at all, unlike item 1, which is present with
    // Kind::Missing.
    if (item < 1 || item > std::int32_t(DeviceSettings.size()))
        return std::nullopt;
    // The caller gets its own copy of the table entry.
    return DeviceSettings[std::size_t(item - 1)];
}

std::optional<std::int32_t> storedValue(const DeviceSetting& setting, std::int32_t value)
{
    // With no code table, the position is the stored value itself.
    if (setting.codes.empty())
        return value;
    // A position outside the table has no code: in the rate list, position 7 or -1 gives nothing,
    // while position 3 gives 9600.
    if (value < 0 || value >= std::int32_t(setting.codes.size()))
        return std::nullopt;
    return setting.codes[std::size_t(value)];
}

std::int32_t settingValue(const DeviceSetting& setting, std::int32_t stored)
{
    // A reverse lookup: a stored 38400 in the rate table gives position 5. A code the table lacks,
    // such as 57600, comes back unchanged, and with no table every value does.
    const auto found = std::find(setting.codes.begin(), setting.codes.end(), stored);
    return found == setting.codes.end() ? stored : std::int32_t(std::distance(setting.codes.begin(), found));
}
