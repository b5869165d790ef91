#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// INI ("profile") files: section and key names match without regard to case, a value is the
// rest of its line after "=" with surrounding blanks trimmed, the first matching section and
// key win. The file's text is code page 1254.

// The value of key in section, or nothing when the section or the key is missing.
std::optional<QString> profileValue(const QByteArray& content, const QString& section, const QString& key);

// content with key in section set to value: only that key's line is replaced, or the key is
// added after the last line of the section, or the section is added at the end. Every other
// byte stays as it was.
QByteArray withProfileValue(const QByteArray& content, const QString& section, const QString& key,
                            const QString& value);

// Reads key of section from the file at path; fallback when the file, section or key is missing.
QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& fallback);

// Sets key of section in the file at path (created when missing), replacing the file atomically.
// Any failure raises MessageError "Unable to write to <path>" and leaves the file as it was.
void writeProfileString(const QString& path, const QString& section, const QString& key, const QString& value);
