/*
 * Checks the device's 32-bit time encoding in both directions against fixed values. It also checks
 * that fields out of range are refused rather than encoded, and that values past the last
 * encodable second decode to times the encoder refuses. The values fit a calendar in which every
 * month has 31 days and every year 372. For 2018-06-25 17:41:05 that gives (18*12+5)*31+24 = 6875
 * days, or 594,000,000 s, plus 63,665 s into the day, for 594,063,665.
 */
#include "sdk/protocol/DeviceTime.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

TEST(DeviceTime, KnownValuesBothWays)
{
    // Each row is checked both ways, so at these points decoding must be the exact inverse of
    // encoding. 29 February needs no leap-year rule, since every month counts 31 days.
    const struct {
        DeviceDateTime time;
        std::uint32_t value;
    } cases[] = {
        {{2000, 1, 1, 0, 0, 0}, 0},
        {{2018, 6, 25, 17, 41, 5}, 594063665},
        {{2018, 6, 25, 17, 50, 35}, 0x2368B36B},  // the record example
        {{2018, 6, 25, 16, 9, 38}, 0x23689BC2},   // the op-log example
        {{2024, 2, 29, 8, 30, 0}, 776507400},
        {{2099, 12, 31, 23, 59, 59}, 0xBF92F7FF},
        {{2018, 12, 31, 23, 59, 59}, 19u * 372 * 86400 - 1},  // a year end, where 365-day decoding slips
        {{2019, 1, 1, 0, 0, 0}, 19u * 372 * 86400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeDeviceTime(c.time), c.value) << c.value;
        EXPECT_EQ(decodeDeviceTime(c.value), c.time) << c.value;
    }
}

TEST(DeviceTime, RefusesTimesWithoutAnEncoding)
{
    // Each case pushes one field just past its range: year 2000 to 2099, month 1 to 12, day 1 to
    // 31, hour 0 to 23, minute and second 0 to 59. Encoding then yields an empty optional.
    const DeviceDateTime cases[] = {
        {1999, 12, 31, 23, 59, 59}, {2100, 1, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0},      {2024, 1, 32, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60},     {2024, 1, 1, -1, 0, 0},
    };
    for (const auto& t : cases)
        EXPECT_FALSE(encodeDeviceTime(t).has_value()) << t.year << "-" << t.month << "-" << t.day << " " << t.hour
                                                       << ":" << t.minute << ":" << t.second;
}

TEST(DeviceTime, ValuesPastTheLastEncodableSecondDecodeOutOfRange)
{
    // 0xBF92F7FF is 100*372*86400-1, the last second of 2099, so adding one reaches the first
    // second of a hundredth year.
    EXPECT_FALSE(isEncodable(decodeDeviceTime(0xBF92F7FF + 1u)));
    EXPECT_FALSE(isEncodable(decodeDeviceTime(0xFFFFFFFF)));
}

} // namespace
