/*
 * gtest calls these PrintTo overloads to show Qt values in failure messages.
 */
#pragma once
// Readable failure messages for Qt texts and bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << "{\"" << texts.join("\", \"").toStdString() << "\"}";
}
// Listed punctuation stays readable; other bytes, control and non-ASCII alike, appear as %XX.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toPercentEncoding(" /:.-_,;=[]'").toStdString() << '"';
}
