#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// Integer text: optional leading blanks, optional sign, then decimal digits or, after
// "$", "x", "X", "0x" or "0X", one to eight hex digits; nothing may follow.
std::optional<int32_t> parseIntegerText(const QString& text);

// Raising form: throws ConversionError "'%s' is not a valid integer value".
int32_t StrToInt(const QString& text);
// Defaulting form.
int32_t StrToIntDef(const QString& text, int32_t fallback);
