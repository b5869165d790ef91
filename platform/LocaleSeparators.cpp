#include "platform/LocaleSeparators.h"

QChar decimalSeparator(const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    return separator.isEmpty() ? QChar(u'.') : separator.front();
}

QChar thousandsSeparator(const QLocale& locale)
{
    const QString separator = locale.groupSeparator();
    return separator.isEmpty() ? QChar(u',') : separator.front();
}

QChar timeSeparator(const QLocale& locale)
{
    // Qt has no accessor for it, so it is read from the format: the character after the hour field.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format[i] != u'h' && format[i] != u'H')
        ++i;
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H'))
        ++i;
    if (i < format.size() && (format[i].isPunct() || format[i].isSymbol()) && format[i] != u'\'')
        return format[i];
    return u':';
}
