#pragma once
#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes through a temporary file renamed over it, so a failed
// save never leaves a half-written file. An existing file that cannot be opened for writing is
// refused as it is, not replaced. Failure raises FileError with the system's error.
void saveFileAtomically(const QString& path, const QByteArray& bytes);
