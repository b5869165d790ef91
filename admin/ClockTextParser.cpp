/*
 * Cuts clock text at fixed positions: a four-digit year from position 0, then two-digit month,
 * day, hour and minute at positions 5, 8, 11 and 14.
 */
#include "admin/ClockTextParser.h"

#include "platform/IntegerText.h"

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
