#pragma once
#include <QByteArray>
#include <QString>
#include <sys/types.h>

// The transfer file, open for appending while one transfer runs. Lines are written whole:
// a write that fails part-way is cut back off the file before the error is raised, so the
// file never ends in a partial line.
class TransferFile {
public:
    // Opens the file for appending, creating it when missing. An existing file is never
    // emptied. Failure raises FileError (a missing folder, a folder's path, no access).
    explicit TransferFile(const QString& path);
    ~TransferFile();
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // Appends one line in a single write; FileError when it fails, the file as it was before.
    void append(const QByteArray& line);

private:
    int fd_ = -1;
    off_t size_ = 0;   // the file's length after the last whole line
};
