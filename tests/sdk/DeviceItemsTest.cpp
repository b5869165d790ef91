// Settings whose pick-list position the terminal keeps as a code of its own.
#include <gtest/gtest.h>

#include "sdk/DeviceItems.h"
#include "sdk/TerminalSdk.h"

TEST(DeviceSettingCodes, PositionsAndCodesBothWays)
{
    struct Case {
        int item;
        std::int32_t position;
        std::optional<std::int32_t> stored;  // nothing: a position without a code
    };
    const Case writes[] = {
        {3, 0, 97},     {3, 1, std::nullopt}, {3, -1, std::nullopt},  // only English's code is known
        {9, 0, 1200},   {9, 6, 115200},       {9, 7, std::nullopt},
        {5, 42, 42},    {5, -3, -3},                                  // no pick list: as it is
    };
    for (const auto& c : writes)
        EXPECT_EQ(storedValue(*deviceSetting(c.item), c.position), c.stored) << c.item << ": " << c.position;

    struct Read {
        int item;
        std::int32_t stored;
        std::int32_t position;
    };
    const Read reads[] = {
        {3, 97, 0}, {3, 2, 2}, {3, 98, 98},  // an unknown code reads as itself
        {9, 9600, 3}, {9, 57600, 57600}, {5, 97, 97},
    };
    for (const auto& r : reads)
        EXPECT_EQ(settingValue(*deviceSetting(r.item), r.stored), r.position) << r.item << ": " << r.stored;

    EXPECT_EQ(deviceSetting(3)->uncodedWriteError, sdkerror::NotSupported);
    EXPECT_EQ(deviceSetting(9)->uncodedWriteError, sdkerror::InvalidArgument);
}
