/*
 * Checks PadNumber: zeros fill on the left up to the width, ahead of any minus sign, and a number
 * wider than the width, or a width of zero or less, comes back whole.
 */
#include "platform/PadNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(PadNumber, ZerosGoBeforeTheSignAndNothingIsCut)
{
    const struct {
        int32_t number;
        int width;
        const char* text;
    } cases[] = {
        {0, 5, "00000"},        {123, 10, "0000000123"}, {-5, 10, "00000000-5"},     {-5, 2, "-5"},
        {123456, 5, "123456"},  {7, 0, "7"},             {7, -3, "7"},               {2147483647, 10, "2147483647"},
        {-2147483647 - 1, 12, "0-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadNumber(c.number, c.width), c.text) << c.number << " width " << c.width;
}

} // namespace
