/*
 * Converts numbers between long double, field text and a picture-formatted text, holding the value
 * as decimal digit strings in DecimalNumber. readNumberText turns field text into digits, and
 * decimalFromLongDouble turns a long double into digits. formatNumber reads the picture with
 * readPicture, rounds and pads the digits, and inserts the separators. toLongDouble parses the
 * digits back.
 */
#include "controls/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Picture {
    int minIntegerDigits = 0;
    bool grouping = false;
    int decimals = 0;
    int minDecimals = 0;
};

// Example: "#,##0.00" gives grouping on, 1 forced integer digit, 2 decimals and 2 forced decimals.
// "#.0#" gives 2 decimals, of which 1 is forced.
Picture readPicture(const QString& picture)
{
    Picture result;
    bool inFraction = false;
    int integerPlaceholders = 0;
    int firstIntegerZero = -1;
    for (const QChar c : picture) {
        // A second "." falls through every branch and is ignored, as are any characters other than
        // "#", "0" and ",".
        if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c == u'#' || c == u'0') {
            if (inFraction) {
                ++result.decimals;
                if (c == u'0')
                    result.minDecimals = result.decimals;
            } else {
                if (c == u'0' && firstIntegerZero < 0)
                    firstIntegerZero = integerPlaceholders;
                ++integerPlaceholders;
            }
        } else if (c == u',') {
            // Where the comma stands does not matter; when grouping is on, it is always by three.
            result.grouping = true;
        }
    }
    // A "0" forces every integer place from it to the decimal separator.
    if (firstIntegerZero >= 0)
        result.minIntegerDigits = integerPlaceholders - firstIntegerZero;
    return result;
}

bool allZeros(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// Adds one unit in the last place of integer.fraction, carrying to the left.
void incrementLastPlace(std::string& integer, std::string& fraction)
{
    // The fraction is incremented first, and a carry out of it moves into the integer. Example:
    // "9" and "99" become "10" and "00".
    for (std::string* part : {&fraction, &integer}) {
        for (auto digit = part->rbegin(); digit != part->rend(); ++digit) {
            if (*digit != '9') {
                ++*digit;
                return;
            }
            *digit = '0';
        }
    }
    // Reached only when every digit was 9, or both parts were empty; either way the result grows
    // by a leading 1.
    integer.insert(integer.begin(), '1');
}

} // namespace

long double DecimalNumber::toLongDouble() const
{
    std::string text = negative ? "-" : "";
    text += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty())
        text += '.' + fractionDigits;
    long double value = 0;
    // An out-of-range text makes from_chars report an error, and the result is then 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

DecimalNumber decimalFromLongDouble(long double value)
{
    DecimalNumber number;
    if (!std::isfinite(value) || value == 0)
        return number;
    number.negative = value < 0;
    // "d.ddddddddddddddddde±x": 18 significant digits, correctly rounded.
    char text[64];
    // Example: 1234.5 prints as "1.23450000000000000e+03". That gives 18 digits with exponent 3,
    // so the point falls after 4 digits: integer "1234" and fraction "50000000000000".
    std::snprintf(text, sizeof text, "%.17Le", std::fabs(value));
    std::string digits;
    const char* c = text;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            digits += *c;
    const long exponent = *c == 'e' ? std::strtol(c + 1, nullptr, 10) : 0;
    // The decimal point sits after exponent + 1 digits.
    const long pointAt = exponent + 1;
    // Example: 0.00123 has exponent -3, so pointAt is -2; two zeros go before the digits, giving
    // fraction "00123…".
    if (pointAt <= 0) {
        number.fractionDigits = std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (static_cast<size_t>(pointAt) >= digits.size()) {
        // Example: 1e20 has pointAt 21, beyond the 18 digits, so three zeros are appended to the
        // integer digits.
        number.integerDigits = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        number.integerDigits = digits.substr(0, static_cast<size_t>(pointAt));
        number.fractionDigits = digits.substr(static_cast<size_t>(pointAt));
    }
    return number;
}

DecimalNumber readNumberText(const QString& text, QChar decimalSeparator)
{
    DecimalNumber number;
    bool inFraction = false;
    for (const QChar c : text) {
        if (c == decimalSeparator) {
            if (inFraction)
                break;
            inFraction = true;
        } else if (c >= u'0' && c <= u'9') {
            (inFraction ? number.fractionDigits : number.integerDigits) += static_cast<char>(c.unicode());
        }
    }
    return number;
}

QString formatNumber(const DecimalNumber& number, const QString& picture, QChar decimalSeparator,
                     QChar thousandsSeparator)
{
    const Picture format = readPicture(picture);
    std::string integer = number.integerDigits;
    std::string fraction = number.fractionDigits;

    // The decision rests only on the first dropped digit. Example: fraction "125" at 2 decimals
    // sees "5", keeps "12" and rounds up to "13". The sign is applied later, so the rounding is
    // away from zero.
    if (fraction.size() > static_cast<size_t>(format.decimals)) {
        const bool roundUp = fraction[static_cast<size_t>(format.decimals)] >= '5';
        fraction.resize(static_cast<size_t>(format.decimals));
        if (roundUp)
            incrementLastPlace(integer, fraction);
    }
    // Trailing zeros beyond the forced decimals are dropped, and the next line pads back up to the
    // forced count. Example: "1.50" with "#.0#" gives "1.5".
    while (fraction.size() > static_cast<size_t>(format.minDecimals) && fraction.back() == '0')
        fraction.pop_back();
    fraction.resize(std::max(fraction.size(), static_cast<size_t>(format.minDecimals)), '0');

    // Zero is judged after rounding, so -0.001 with no decimals prints without a minus sign. With
    // "#,###" it prints as empty text, because no integer digit is forced.
    const bool zero = allZeros(integer) && allZeros(fraction);
    // When every digit is 0, find_first_not_of returns npos and the min erases the whole string.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.size() < static_cast<size_t>(format.minIntegerDigits))
        integer.insert(0, static_cast<size_t>(format.minIntegerDigits) - integer.size(), '0');

    QString text;
    if (number.negative && !zero)
        text += u'-';
    for (size_t i = 0; i < integer.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it.
        // Example: "1234567" gets separators before positions 1 and 4, giving "1,234,567".
        if (format.grouping && i > 0 && (integer.size() - i) % 3 == 0)
            text += thousandsSeparator;
        text += QLatin1Char(integer[i]);
    }
    if (!fraction.empty())
        text += decimalSeparator + QString::fromLatin1(fraction);
    return text;
}
