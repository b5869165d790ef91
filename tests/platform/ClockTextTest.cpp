// Clock text, read back by fixed character positions.
#include <gtest/gtest.h>

#include "platform/ClockText.h"
#include "platform/Errors.h"

TEST(ClockText, ReadsPartsByPosition)
{
    const struct {
        const char* text;
        ClockValues clock;
    } cases[] = {
        {"2024.03.05 08:07", {2024, 3, 5, 8, 7}},
        {"2024-03-05T08:07", {2024, 3, 5, 8, 7}},      // separators are not looked at
        {"2024.03.05 08:07:45", {2024, 3, 5, 8, 7}},   // seconds and beyond ignored
        {"2024.03.05 08:7", {2024, 3, 5, 8, 7}},       // a short last part
        {"2024.03.05 08.07", {2024, 3, 5, 8, 7}},      // another locale's time separator
        {"2024.13.32 25:99", {2024, 13, 32, 25, 99}},  // no range check
        {"$7E8.x0.$A $F:+1", {2024, 0, 10, 15, 1}},    // every form of integer text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockValues clock = parseClockText(c.text);
        EXPECT_EQ(clock.year, c.clock.year);
        EXPECT_EQ(clock.month, c.clock.month);
        EXPECT_EQ(clock.day, c.clock.day);
        EXPECT_EQ(clock.hour, c.clock.hour);
        EXPECT_EQ(clock.minute, c.clock.minute);
    }
}

TEST(ClockText, RefusesFirstBadPartByName)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"2024.3.5 8:07", "'3.' is not a valid integer value"},  // refused at the month
        {"24.03.05 08:07", "'24.0' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"2024.03.05", "'' is not a valid integer value"},       // ends before the hour
        {"2024.03.05 08:", "'' is not a valid integer value"},
        {"2024.03.0x 08:07", "'0x' is not a valid integer value"},
        {"2024.03.05 8:07 ", "'8:' is not a valid integer value"},
        {"2024.03.05 08:0 ", "'0 ' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseClockText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}
