#include "admin/ClockTextParser.h"

#include "platform/IntegerText.h"

ClockValues parseClockText(const QString& text)
{
    ClockValues clock{};
    clock.year = StrToInt(text.mid(0, 4));
    clock.month = StrToInt(text.mid(5, 2));
    clock.day = StrToInt(text.mid(8, 2));
    clock.hour = StrToInt(text.mid(11, 2));
    clock.minute = StrToInt(text.mid(14, 2));
    return clock;
}
