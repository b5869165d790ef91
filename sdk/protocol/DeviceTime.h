#pragma once
#include <cstdint>
#include <optional>

// The terminals' u32 clock value (§9): every month counts 31 days and every year 372,
// counted from 2000-01-01 00:00:00, so only the years 2000-2099 exist.
namespace protocol {

struct DeviceDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DeviceDateTime&, const DeviceDateTime&) = default;
};

// nullopt when a field is out of range (year 2000-2099, month 1-12, day 1-31, hour 0-23,
// minute and second 0-59): such a time has no encoding.
std::optional<std::uint32_t> encodeDeviceTime(const DeviceDateTime& time);

// Every u32 decodes; values past 2099-12-31 23:59:59 give years beyond 2099, which
// isEncodable() rejects.
DeviceDateTime decodeDeviceTime(std::uint32_t value);

bool isEncodable(const DeviceDateTime& time);

} // namespace protocol
