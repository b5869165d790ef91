// The value <-> text converters of the device settings editor.
#include <gtest/gtest.h>

#include "admin/NetSpeed.h"
#include "admin/TimeOfDay.h"

// A value packs the hour as value / 256 and the minute as value % 256. Either part above 59, or a
// negative value, shows as "No". For example, 8 * 256 + 30 = 2078 gives "8:30", while 60 * 256
// gives "No". Parts are not zero-padded, so 256 gives "1:0".
TEST(TimeOfDay, FormatsHourAndMinuteOrNo)
{
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0:0"},         {59, "0:59"},           {60, "No"},
        {256, "1:0"},       {8 * 256 + 30, "8:30"}, {59 * 256 + 59, "59:59"},
        {60 * 256, "No"},   {-1, "No"},             {INT32_MIN, "No"},
        {255 * 256 + 255, "No"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTimeOfDay(c.value), QString(c.text)) << c.value;
}

// The result is hour * 256 + minute, with no range check. So "1:300" gives 256 + 300 = 556, and
// "No" gives -1 * 256 + -1 = -257.
TEST(TimeOfDay, ParsesHourTimes256PlusMinuteWrappingBadParts)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0:0", 0},
        {"8:30", 8 * 256 + 30},
        {"10:05", 10 * 256 + 5},
        {" 8:30", 8 * 256 + 30},
        {"12:75", 12 * 256 + 75},
        {"255:255", 255 * 256 + 255},
        {"0:255", 255},
        // a part that is not integer text counts as -1
        {"No", -257},
        {"", -257},
        {":", -257},
        {"12", -244},
        {"7:", 7 * 256 - 1},
        {":5", -251},
        {"8:30 ", 8 * 256 - 1},
        {"1:300", 556},
        {"8:30:00", 8 * 256 - 1},
        // wraps like a 32-bit register rather than overflowing
        {"2147483647:0", static_cast<int32_t>(0xFFFFFF00u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTimeOfDay(c.text), c.value) << '"' << c.text << '"';
}

TEST(TimeOfDay, MinuteIsReadFromAtMostHundredCharacters)
{
    // 99 zeros then "12": the minute part is cut to "000...01", so the minute is 1.
    const QString text = "3:" + QString(99, u'0') + "12";
    // A part of 100 characters is still integer text to the parser but fails validation; with 98
    // zeros the minute part is exactly 100 characters and passes.
    EXPECT_EQ(parseTimeOfDay(text), 3 * 256 + 1);
    EXPECT_FALSE(isTimeOfDayText(text));
    EXPECT_TRUE(isTimeOfDayText("3:" + QString(98, u'0') + "12"));
}

// Each part may carry leading spaces or be hexadecimal ("$A" is 10), and may run 0 to 255. So
// validation accepts "12:75", which the formatter would show as "No".
TEST(TimeOfDay, AcceptsOnlyTwoPartsOfZeroTo255AroundOneColon)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"8:30", true},   {"0:0", true},     {"0:255", true},   {"255:255", true},
        {" 8: 30", true}, {"$A:1", true},    {"12:75", true},   {"No", false},
        {"", false},      {":", false},      {"12", false},     {"7:", false},
        {":5", false},    {"8:30 ", false},  {"256:0", false},  {"0:256", false},
        {"-1:0", false},  {"8:30:00", false}, {"1:300", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTimeOfDayText(c.text), c.valid) << '"' << c.text << '"';
}

TEST(NetSpeed, NamesAndCodesRoundTripAndUnknownsFallBack)
{
    const struct {
        int32_t code;
        const char* name;
    } table[] = {{0, "10M_H"}, {1, "100M_H"}, {4, "10M_F"}, {5, "100M_F"}, {8, "AUTO"}};
    for (const auto& row : table) {
        EXPECT_EQ(netSpeedName(row.code), QString(row.name));
        EXPECT_EQ(netSpeedCode(row.name), row.code);
    }
    // Any code outside the five gets the name of code 0, and any name that does not match exactly
    // (case and spaces count) gets code 0. An unknown code read from a terminal therefore goes
    // back as 0.
    for (int32_t code : {2, 3, 6, 9, -1, INT32_MAX})
        EXPECT_EQ(netSpeedName(code), "10M_H") << code;
    for (const char* name : {"auto", "AUTO ", " AUTO", "", "100M", "10m_f"})
        EXPECT_EQ(netSpeedCode(name), 0) << '"' << name << '"';
}
