#include "sdk/DeviceItems.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "sdk/protocol/FreeSizes.h"

namespace {

constexpr std::array<std::size_t, 12> kStatusFields = {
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

// Indexed by item - 1.
constexpr std::array<DeviceSetting, 35> kSettings = {{
    {Kind::Missing},                     // 1 maximum administrators
    {Kind::Option, "DeviceID"},          // 2
    {Kind::Option, "Language"},          // 3
    {Kind::Option, "IdleMinute"},        // 4
    {Kind::Option, "LockOn"},            // 5
    {Kind::Option, "AlarmAttLog"},       // 6
    {Kind::Option, "AlarmOpLog"},        // 7
    {Kind::Option, "AlarmReRec"},        // 8
    {Kind::Option, "RS232BaudRate"},     // 9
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

constexpr std::array<std::int32_t, 7> kBaudRates = {1200, 2400, 4800, 9600, 19200, 38400, 115200};

} // namespace

std::optional<std::size_t> freeSizesFieldOfStatusItem(std::int32_t item)
{
    if (item < 1 || item > std::int32_t(kStatusFields.size()))
        return std::nullopt;
    return kStatusFields[std::size_t(item - 1)];
}

std::optional<DeviceSetting> deviceSetting(std::int32_t item)
{
    if (item < 1 || item > std::int32_t(kSettings.size()))
        return std::nullopt;
    return kSettings[std::size_t(item - 1)];
}

std::optional<std::int32_t> baudRateOfIndex(std::int32_t index)
{
    if (index < 0 || index >= std::int32_t(kBaudRates.size()))
        return std::nullopt;
    return kBaudRates[std::size_t(index)];
}

std::optional<std::int32_t> indexOfBaudRate(std::int32_t baudRate)
{
    const auto found = std::find(kBaudRates.begin(), kBaudRates.end(), baudRate);
    if (found == kBaudRates.end())
        return std::nullopt;
    return std::int32_t(std::distance(kBaudRates.begin(), found));
}
