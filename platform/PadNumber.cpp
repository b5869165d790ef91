#include "platform/PadNumber.h"

QString PadNumber(int32_t number, int width)
{
    const QString digits = QString::number(number);
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

QString formatClockText(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, QChar separator)
{
    return QString::number(year) + u'.' + PadNumber(month, 2) + u'.' + PadNumber(day, 2) + u' ' + PadNumber(hour, 2)
           + separator + PadNumber(minute, 2);
}
