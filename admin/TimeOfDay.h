#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>

// A time of day as the terminal keeps it: hour * 256 + minute, the minute in the low 8 bits.

// What a time of day shows when it is no time: the terminal's "switched off".
inline constexpr QStringView NoTimeOfDay = u"No";

// "%d:%d" (hour, minute, no leading zeros), or NoTimeOfDay when the value is negative or
// either part is above 59.
QString formatTimeOfDay(int32_t value);

// h * 256 + m for "h:m", wrapped to 32 bits. A part that is not integer text counts as -1;
// the minute is read from at most 100 characters after the first ":" (the whole text when
// there is no ":"). Use isTimeOfDayText first to refuse text this arithmetic would garble.
int32_t parseTimeOfDay(const QString& text);

// True when text is two integer parts of 0 to 255 around one ":", so parseTimeOfDay gives
// exactly the time the text shows.
bool isTimeOfDayText(const QString& text);
