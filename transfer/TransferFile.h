#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/types.h>
#include <vector>

// The transfer file, open for appending while one transfer runs. Lines are gathered and
// written in batches of whole lines; a write that fails part-way is cut back to the last
// whole line that reached the file before the error is raised, so the file never ends in a
// partial line.
//
// While it is open it holds an exclusive advisory lock (flock) on the file, so transfers of
// other processes and threads wait and their lines never mix with these, and a cut-back
// never takes off another writer's lines.
class TransferFile {
public:
    // Opens the file for appending, creating it when missing, and waits for its lock. An
    // existing file is never emptied. Failure raises FileError (a missing folder, a folder's
    // path, no access, a path of blanks only: "Invalid filename").
    explicit TransferFile(const QString& path);
    // Writes what is still pending (a failure there is not raised, the file keeps whole
    // lines) and closes the file. Call flush() first wherever a failure must be seen.
    ~TransferFile();
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // Adds one line; writes the batch when it is full. FileError when that write fails.
    void append(QByteArrayView line);
    // Writes every pending line; FileError when that fails.
    void flush();
    // Writes every pending line and waits until the file's data is on the disk; FileError
    // when that fails.
    void sync();
    // Takes every line back off the file, leaving it as long as it was when opened: for a
    // writer whose lines must go in together or not at all. Pending lines are dropped.
    // FileError when the file cannot be cut.
    void cutBack();

private:
    // Writes the pending lines; returns 0 or the errno of the failed write.
    int writePending();

    int fd_ = -1;
    off_t openedSize_ = 0;              // the file's length when it was opened
    off_t size_ = 0;                    // the file's length after the last whole line written
    QByteArray pending_;                // lines not yet written
    std::vector<qsizetype> lineEnds_;   // where each pending line ends in pending_
};
