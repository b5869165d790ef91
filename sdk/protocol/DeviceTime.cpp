/*
 * Converts between calendar fields and the terminals' u32 clock, in which every month has 31 days
 * and every year 12 such months. No real calendar check is made, so a date like February 31
 * encodes and decodes unchanged.
 */
#include "sdk/protocol/DeviceTime.h"

namespace protocol {

bool isEncodable(const DeviceDateTime& t)
{
    return t.year >= 2000 && t.year <= 2099 && t.month >= 1 && t.month <= 12 && t.day >= 1
        && t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59
        && t.second >= 0 && t.second <= 59;
}

std::optional<std::uint32_t> encodeDeviceTime(const DeviceDateTime& t)
{
    if (!isEncodable(t))
        return std::nullopt;
    // Example: 2001-02-03 gives 1*372 + 1*31 + 2 = 405 days, then 405*86400 plus the seconds of
    // the day.
    const std::uint32_t days = std::uint32_t((t.year - 2000) * 12 * 31 + (t.month - 1) * 31 + (t.day - 1));
    return days * 86400u + std::uint32_t((t.hour * 60 + t.minute) * 60 + t.second);
}

DeviceDateTime decodeDeviceTime(std::uint32_t value)
{
    DeviceDateTime t;
    t.second = int(value % 60);
    value /= 60;
    t.minute = int(value % 60);
    value /= 60;
    t.hour = int(value % 24);
    value /= 24;
    t.day = int(value % 31) + 1;
    value /= 31;
    t.month = int(value % 12) + 1;
    // Whatever is left after the months is the year count, so large values decode to years past
    // 2099.
    t.year = int(value / 12) + 2000;
    return t;
}

} // namespace protocol
