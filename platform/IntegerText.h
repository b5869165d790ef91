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

// Raising form: throws ConversionError "'%s' is not a valid integer value".
int32_t StrToInt(QStringView text);
int32_t StrToInt(std::string_view text);
// Defaulting form.
int32_t StrToIntDef(QStringView text, int32_t fallback);
