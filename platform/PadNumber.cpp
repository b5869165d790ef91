#include "platform/PadNumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

char* writePadNumber(char* out, int32_t number, int width)
{
    char digits[11];
    const auto length = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    const int zeros = std::max(width - length, 0);
    std::memset(out, '0', size_t(zeros));
    std::memcpy(out + zeros, digits, size_t(length));
    return out + zeros + length;
}

QString PadNumber(int32_t number, int width)
{
    std::string text(size_t(std::max(width, 11)), '\0');
    text.resize(size_t(writePadNumber(text.data(), number, width) - text.data()));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
