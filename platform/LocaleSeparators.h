#pragma once
#include <QChar>
#include <QLocale>

// The separators of the user's regional settings. The default argument is the default
// locale, so QLocale::setDefault changes what they give.

// "," in Turkish, "." in English.
QChar decimalSeparator(const QLocale& locale = QLocale());
// "." in Turkish, "," in English.
QChar thousandsSeparator(const QLocale& locale = QLocale());
// The character between hour and minute in the locale's short time format: ":" in
// Turkish and English, "." in Finnish. ":" when the format puts no single punctuation
// mark there (a blank or quoted text, as in Canadian French "HH 'h' mm").
QChar timeSeparator(const QLocale& locale = QLocale());
