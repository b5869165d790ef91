#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

// Clock text "yyyy.mm.dd hh<separator>mm", as the settings tab shows the terminal and system
// clocks and as the operator edits the terminal's.

// The year in plain decimal, the rest two digits wide.
QString formatClockText(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, QChar separator);

struct ClockValues {
    int32_t year, month, day, hour, minute;
};

// Reads clock text by fixed character positions: 1-4 year, 6-7 month, 9-10 day, 12-13 hour,
// 15-16 minute (counted from 1). The separators and anything after character 16 are not
// looked at; a text that ends early gives shorter or empty parts.
// Parts are converted in that order; the first one that is not integer text throws
// ConversionError naming it. Values are not range-checked.
ClockValues parseClockText(const QString& text);
