#include "platform/PadNumber.h"

#include <algorithm>
#include <cstdint>
#include <string>

char* writePadNumber(char* out, int32_t number, int width)
{
    // Written by hand, right to left straight into place: a transfer pads eleven numbers for
    // each of millions of records, and a digit buffer, a fill and a copy per number cost a
    // third more. The magnitude is unsigned so the most negative number has one too.
    std::uint32_t magnitude = number < 0 ? 0u - std::uint32_t(number) : std::uint32_t(number);
    int length = number < 0 ? 2 : 1;
    for (std::uint32_t rest = magnitude; rest >= 10; rest /= 10)
        ++length;
    char* const end = out + std::max(width, length);
    char* digit = end;
    do {
        *--digit = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        *--digit = '-';
    while (digit != out)
        *--digit = '0';  // zeros go before the sign
    return end;
}

QString PadNumber(int32_t number, int width)
{
    std::string text(size_t(std::max(width, 11)), '\0');
    text.resize(size_t(writePadNumber(text.data(), number, width) - text.data()));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
