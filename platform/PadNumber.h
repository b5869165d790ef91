#pragma once
#include <QString>
#include <cstdint>

// Decimal text of number with "0"s put in front until it is width characters long; never cut.
// A minus sign counts towards the length and the zeros go before it: PadNumber(-5, 4) == "00-5".
QString PadNumber(int32_t number, int width);

// The same text written as bytes at out, which must have room for max(width, 11) bytes;
// returns the end of what was written. For hot paths that form millions of lines.
char* writePadNumber(char* out, int32_t number, int width);
