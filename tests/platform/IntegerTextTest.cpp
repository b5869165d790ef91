/*
 * Runs one table of texts through three integer parsers: parseIntegerText returns an empty
 * optional, parseIntegerTextOr a fallback, and convertIntegerText throws a ConversionError quoting
 * the text. The table fixes the grammar: only leading spaces, one sign, decimal or hex after $, x,
 * X or 0x, and nothing after the digits.
 */
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <gtest/gtest.h>

namespace {

struct IntegerTextCase {
    const char* text;
    std::optional<int32_t> value;
};

// Hex takes at most eight digits as raw 32-bit bits: "$FFFFFFFF" is -1 and "-$FFFFFFFF" negates
// that to 1. "$00000000F" has nine digits and fails despite its zeros, while decimal leading zeros
// are unlimited.
const IntegerTextCase integerTextCases[] = {
    {"0", 0},
    {"123", 123},
    {"000123", 123},
    {"+7", 7},
    {"-7", -7},
    {"   42", 42},
    {"  -42", -42},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000000000002147483647", 2147483647},
    {"$1F", 31},
    {"x1f", 31},
    {"X10", 16},
    {"0x10", 16},
    {"0XfF", 255},
    {"-$10", -16},
    {"+0x7FFFFFFF", INT32_MAX},
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"$00000001", 1},
    // not integer text
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"12 ", std::nullopt},
    {" 1 2", std::nullopt},
    {"- 5", std::nullopt},
    {"\t5", std::nullopt},
    {"+-5", std::nullopt},
    {"1.5", std::nullopt},
    {"1,000", std::nullopt},
    {"12a", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"-x", std::nullopt},
    {"$123456789", std::nullopt},
    {"$00000000F", std::nullopt},
    {"$1G", std::nullopt},
    {"0x 1", std::nullopt},
    {"$-1", std::nullopt},
    {"0$1", std::nullopt},
    {"\u0661\u0662", std::nullopt}, // Arabic-Indic digits are not decimal digits here
    {"\uFF11", std::nullopt},       // fullwidth digit one
};

TEST(IntegerText, ParsesExactlyTheIntegerGrammar)
{
    for (const IntegerTextCase& c : integerTextCases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIntegerText(text), c.value);
        // -99 serves as a fallback that no valid row in the table parses to.
        EXPECT_EQ(parseIntegerTextOr(text, -99), c.value.value_or(-99));
        if (c.value) {
            EXPECT_EQ(convertIntegerText(text), *c.value);
        } else {
            try {
                convertIntegerText(text);
                ADD_FAILURE() << "no ConversionError";
            } catch (const ConversionError& error) {
                // The message puts the original text between single quotes.
                EXPECT_EQ(std::string(error.what()), "'" + std::string(c.text) + "' is not a valid integer value");
            }
        }
    }
}

// Caught through the base Error: what() holds the non-ASCII text as UTF-8 bytes.
TEST(IntegerText, ConversionErrorKeepsNonAsciiTextAsUtf8)
{
    try {
        convertIntegerText(QStringLiteral("Bağlı"));
        FAIL() << "no ConversionError";
    } catch (const Error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("'Bağlı' is not a valid integer value"));
    }
}

} // namespace
