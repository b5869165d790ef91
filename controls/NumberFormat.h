#pragma once
#include <QChar>
#include <QString>
#include <string>

// A number held as its decimal digits, so that a text of any length is formatted digit
// for digit and no digit is lost to a binary float on the way.
struct DecimalNumber {
    bool negative = false;
    std::string integerDigits;  // "0"-"9" only; may be empty or start with zeros
    std::string fractionDigits; // "0"-"9" only; may end with zeros

    // The nearest long double; 0 when the digits are beyond its range.
    long double toLongDouble() const;
};

// The decimal digits of a long double, to 18 significant digits (what an 80-bit float
// holds reliably). Infinities and NaN read as 0.
DecimalNumber decimalFromLongDouble(long double value);

// The number a field's text shows: its digits and the first decimal separator, read
// from the start up to a second separator; everything else (thousands separators,
// letters, signs, blanks) is skipped. No digits read as 0.
DecimalNumber readNumberText(const QString& text, QChar decimalSeparator);

// Formats by a picture: "#" a digit shown only when significant, "0" a digit always
// shown, "." the decimal separator's place, "," grouping of the integer digits by three.
// Rounds to the picture's decimals, a half away from zero; integer digits beyond the
// placeholders are all shown. Other characters of the picture are ignored.
QString formatNumber(const DecimalNumber& number, const QString& picture, QChar decimalSeparator,
                     QChar thousandsSeparator);
