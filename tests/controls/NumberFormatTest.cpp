/*
 * Checks formatNumber, which renders a DecimalNumber through a picture string with the given
 * decimal and group separators. It also checks readNumberText, which turns a field's text back
 * into digit strings. Formatting works on those digit strings, so long and huge values keep every
 * digit. toLongDouble, by contrast, gives zero once the digits pass the float range.
 */
#include "controls/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Turkish separators: "," before the decimals, "." between thousands.
QString turkish(const DecimalNumber& number, const char* picture)
{
    // The first character passed is the decimal separator, the second the group separator.
    return formatNumber(number, QString::fromLatin1(picture), u',', u'.');
}

TEST(NumberFormat, FormatsNumbersByThePicture)
{
    // In a picture, "#" drops a zero digit at either end, "0" always shows a digit, "," groups in
    // threes, and "." starts the decimals, whose count sets where rounding happens. For example
    // "#,###.##" rounds 9.995 to 10.00, then drops both zeros and the separator, giving "10".
    const struct {
        const char* picture;
        long double number;
        const char* text;
    } cases[] = {
        {"#,###", 0, ""},
        {"#,###", 0.4L, ""},
        {"#,###", 0.5L, "1"},
        {"#,###", 7, "7"},
        {"#,###", 1234, "1.234"},
        {"#,###", 1234567, "1.234.567"},
        {"#,###.##", 12, "12"},
        {"#,###.##", 12.5L, "12,5"},
        {"#,###.##", 0.5L, ",5"},
        {"#,###.##", 1234.56L, "1.234,56"},
        {"#,###", 1234.567L, "1.235"},
        {"#,###", 999.5L, "1.000"},
        {"#,###", 123, "123"},
        {"#,###", 123456, "123.456"},
        {"#,###.##", 9.995L, "10"},
        {"#,###.##", 0.004L, ""},
        {"#,###.##", 0.005L, ",01"},
        {"#,###.##", 2.675L, "2,68"},        // a half in the decimal digits, whatever the binary value
        {"###", 1234567, "1234567"},         // no "," no grouping; digits beyond the placeholders shown
        {"0.00", 0, "0,00"},
        {"#.00", 0.5L, ",50"},
        {"000", 7, "007"},
        {"#,##0", 0, "0"},
        {"#,##0.0#", 3.14159L, "3,14"},
        {"#,##0.0#", 3, "3,0"},
        {"#,###", -1234.5L, "-1.235"},       // a half rounds away from zero on both sides
        {"#,###", -0.4L, ""},                // zero after rounding has no sign
        {"#,###.##", -0.5L, "-,5"},
        {"#,###", 1e25L, "10.000.000.000.000.000.000.000.000"},
        {"#,###", 123456789012345678.0L, "123.456.789.012.345.678"},
    };
    for (const auto& c : cases) {
        // Cast to double only for the trace message.
        SCOPED_TRACE(testing::Message() << c.picture << " " << static_cast<double>(c.number));
        EXPECT_EQ(turkish(decimalFromLongDouble(c.number), c.picture), QString::fromUtf8(c.text));
    }
}

TEST(NumberFormat, NonFiniteValuesFormatAsZero)
{
    for (const long double value : {std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN()}) {
        EXPECT_EQ(turkish(decimalFromLongDouble(value), "#,###"), "");
        // Infinities and NaN become zero, so this picture still shows its forced digits.
        EXPECT_EQ(turkish(decimalFromLongDouble(value), "0.0"), "0,0");
    }
}

TEST(NumberFormat, ReadsTheNumberAFieldShows)
{
    const struct {
        const char* text;
        const char* integerDigits;
        const char* fractionDigits;
        long double value;
    } cases[] = {
        {"", "", "", 0},
        {"12a3", "123", "", 123},
        {"-5", "5", "", 5},
        {"1,5", "1", "5", 1.5L},
        {"1.234", "1234", "", 1234},
        {"1.234,56", "1234", "56", 1234.56L},
        {"12,5,7", "12", "5", 12.5L},        // the part from a second separator on is ignored
        {"12,", "12", "", 12},
        {",", "", "", 0},
        {",5", "", "5", 0.5L},
        {" 1 2 +", "12", "", 12},
        {"\u0661\u0662", "", "", 0},         // only "0"-"9" are digits
        {"0012", "0012", "", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DecimalNumber number = readNumberText(QString::fromUtf8(c.text), u',');
        // negative stays false even for "-5", since the reader drops signs like every other
        // character that is neither a digit nor the first separator.
        EXPECT_FALSE(number.negative);
        EXPECT_EQ(number.integerDigits, c.integerDigits);
        EXPECT_EQ(number.fractionDigits, c.fractionDigits);
        // Leading zeros stay in integerDigits, as "0012" shows, without changing the value.
        EXPECT_EQ(number.toLongDouble(), c.value);
    }
}

TEST(NumberFormat, LongDigitStringsAreFormattedDigitForDigit)
{
    const struct {
        const char* text;
        const char* picture;
        const char* shown;
    } cases[] = {
        {"12345678901234567890", "#,###", "12.345.678.901.234.567.890"},
        {"99999999999999999999", "#,###", "99.999.999.999.999.999.999"},
        {"99999999999999999999,5", "#,###", "100.000.000.000.000.000.000"},
        {"1234567890123456789,125", "#,###.##", "1.234.567.890.123.456.789,13"},
        {"00000000000000000000", "#,###", ""},
    };
    // Rounding runs digit by digit, not through a float. Twenty nines plus ",5" carry into a new
    // leading 1, and ",125" rounds half away to ",13".
    for (const auto& c : cases)
        EXPECT_EQ(turkish(readNumberText(QString::fromUtf8(c.text), u','), c.picture), QString::fromUtf8(c.shown))
            << c.text;
}

TEST(NumberFormat, DigitsBeyondTheFloatRangeReadAsZero)
{
    DecimalNumber huge;
    huge.integerDigits = std::string(5000, '9');
    // 5000 nines overflow long double, which then reads as zero, yet "###" still prints every
    // digit with no grouping.
    EXPECT_EQ(huge.toLongDouble(), 0);
    EXPECT_EQ(turkish(huge, "###").size(), 5000);
}

} // namespace
