/*
 * Formats and parses the dotted clock text used for terminal and system clocks.
 */
#include "platform/ClockText.h"

#include "platform/IntegerText.h"
#include "platform/PadNumber.h"

QString formatClockText(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, QChar separator)
{
    // Only a four-digit year puts the month at character 6, where parseClockText reads it.
    return QString::number(year) + u'.' + PadNumber(month, 2) + u'.' + PadNumber(day, 2) + u' ' + PadNumber(hour, 2)
           + separator + PadNumber(minute, 2);
}

ClockValues parseClockText(const QString& text)
{
    ClockValues clock{};
    clock.year = convertIntegerText(text.mid(0, 4));
    clock.month = convertIntegerText(text.mid(5, 2));
    clock.day = convertIntegerText(text.mid(8, 2));
    clock.hour = convertIntegerText(text.mid(11, 2));
    clock.minute = convertIntegerText(text.mid(14, 2));
    return clock;
}
