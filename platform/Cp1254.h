#pragma once
#include <QByteArray>
#include <QString>
#include <string>

// Code page 1254 (Turkish), the single-byte text of the program's files.
// A character that the code page cannot hold becomes "?". The seven byte values the
// code page leaves undefined stand for the C1 control characters of the same number
// both ways, so any byte string survives a round trip.
QByteArray toCp1254(const QString& text);
QString fromCp1254(const QByteArray& bytes);

// Text from the terminal layer (UTF-8) as single-byte text: what code page 1254 can hold,
// "?" for any other character.
QString singleByteText(const std::string& utf8);
