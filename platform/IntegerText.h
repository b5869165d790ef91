#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

// Integer text: optional leading blanks, optional sign, then decimal digits or, after
// "$", "x", "X", "0x" or "0X", one to eight hex digits; nothing may follow.
// Window text comes as UTF-16, terminal text as UTF-8.
std::optional<int32_t> parseIntegerText(QStringView text);
std::optional<int32_t> parseIntegerText(std::string_view text);

// The value of integer text; other text throws ConversionError
// "'%s' is not a valid integer value".
int32_t convertIntegerText(QStringView text);
int32_t convertIntegerText(std::string_view text);
// The value of integer text, or fallback for other text.
int32_t parseIntegerTextOr(QStringView text, int32_t fallback);
