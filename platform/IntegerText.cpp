#include "platform/IntegerText.h"

#include "platform/Errors.h"

namespace {

char16_t codeUnit(QChar c)
{
    return c.unicode();
}

unsigned char codeUnit(char c)
{
    return static_cast<unsigned char>(c);
}

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Length of the hex prefix at position i ("$", "x", "X", "0x", "0X"), or 0 when there is none.
template <typename Text>
qsizetype hexPrefixLength(Text text, qsizetype i)
{
    const qsizetype n = qsizetype(text.size());
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        return 1;
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return 2;
    return 0;
}

// One parser for window text (UTF-16) and terminal text (UTF-8): the grammar is all ASCII,
// so any other code unit simply fails it.
template <typename Text>
std::optional<int32_t> parseIntegerTextOf(Text text)
{
    const qsizetype n = qsizetype(text.size());
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    if (const qsizetype prefix = hexPrefixLength(text, i)) {
        i += prefix;
        const qsizetype digits = n - i;
        if (digits < 1 || digits > 8)
            return std::nullopt;
        uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = hexDigitValue(char16_t(codeUnit(text[i])));
            if (digit < 0)
                return std::nullopt;
            value = value << 4 | uint32_t(digit);
        }
        // Eight hex digits wrap to the signed value; the sign then applies to that.
        if (negative)
            value = 0u - value;
        return static_cast<int32_t>(value);
    }

    if (i == n)
        return std::nullopt;
    // Collected as a magnitude so that -2147483648 fits while 2147483648 does not.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = char16_t(codeUnit(text[i]));
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

[[noreturn]] void throwConversionError(const std::string& text)
{
    throw ConversionError("'" + text + "' is not a valid integer value");
}

} // namespace

std::optional<int32_t> parseIntegerText(QStringView text)
{
    return parseIntegerTextOf(text);
}

std::optional<int32_t> parseIntegerText(std::string_view text)
{
    return parseIntegerTextOf(text);
}

int32_t convertIntegerText(QStringView text)
{
    if (const std::optional<int32_t> value = parseIntegerText(text))
        return *value;
    throwConversionError(text.toString().toStdString());
}

int32_t convertIntegerText(std::string_view text)
{
    if (const std::optional<int32_t> value = parseIntegerText(text))
        return *value;
    throwConversionError(std::string(text));
}

int32_t parseIntegerTextOr(QStringView text, int32_t fallback)
{
    return parseIntegerText(text).value_or(fallback);
}
