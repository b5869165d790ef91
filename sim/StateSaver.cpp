/*
 * Saves the terminal state to disk without blocking the serving thread. save() leaves the newest
 * snapshot in pending_ and wakes the writer thread, which runs run(). run() takes the snapshot and
 * any waiting callbacks, then writes outside mutex_. write() is serialized by writing_ and reuses
 * the cached records text while the snapshot shares the same records and extras. replaceFile()
 * writes a temporary file and renames it over the target. checkWritable() tests all of this once
 * before serving starts, and finish() stops the thread only after it has written what is still
 * pending.
 */
#include "sim/StateSaver.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string temporaryPathFor(const std::string& path)
{
    // The temporary file sits in the same directory as the state file, so the rename stays within
    // one filesystem; checkWritable() probes this same name.
    return path + ".tmp";
}

std::string failure(const std::string& path)
{
    // Reads errno, so it must be called straight after the call that failed, before anything else
    // can change errno.
    return path + ": " + std::strerror(errno);
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool replaceFile(const std::string& path, const std::string& text, std::string& error)
{
    const std::string temporary = temporaryPathFor(path);
    struct stat existing {};
    // The target's mode is read before the temporary file is opened, so it is the state file's
    // permissions that are copied, not the new file's.
    const bool exists = stat(path.c_str(), &existing) == 0;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure(temporary);
        return false;
    }
    // Copies the permission bits, including the setuid, setgid and sticky bits, so the rename
    // leaves the mode unchanged. A file that does not exist yet gets 0644, reduced by the umask.
    bool ok = !exists || fchmod(fd, existing.st_mode & 07777) == 0;
    // Partial writes advance `at` and the loop resumes from there; EINTR retries. A zero-byte
    // write counts as a failure, so the loop cannot spin without progress.
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        at += ok ? std::size_t(n) : 0;
    }
    if (!ok)
        error = failure(temporary);
    // close() can report a write error that was deferred. It only sets `error` when nothing failed
    // before, so the first error is the one reported.
    if (close(fd) != 0 && ok) {
        error = failure(temporary);
        ok = false;
    }
    // rename() replaces the target in one step, so a reader sees either the old file or the new
    // one.
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = failure(path);
        ok = false;
    }
    // On any failure the temporary file is removed, so no stray .tmp is left beside the state
    // file.
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

} // namespace

bool StateSaver::checkWritable(const std::string& path, std::string& error)
{
    struct stat file {};
    if (stat(path.c_str(), &file) == 0) {
        // Write bits count even for root: a file made read-only is not to be replaced.
        if (!S_ISREG(file.st_mode)) {
            error = path + ": the state file is not a regular file";
            return false;
        }
        // The mode-bit test is needed because access() reports root as able to write even when no
        // write bit is set.
        if ((file.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) {
            error = path + ": the state file is read-only";
            return false;
        }
    } else if (errno != ENOENT) {
        error = failure(path);
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which means the current directory.
    const std::string directory = parent.empty() ? "." : parent.string();
    struct stat dir {};
    if (stat(directory.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
        error = path + ": the directory " + directory + " does not exist";
        return false;
    }
    // Every save creates this file and renames it: try it once now rather than fail later.
    const std::string temporary = temporaryPathFor(path);
    // Creating and then removing the temporary file proves the directory accepts new files.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure(temporary);
        return false;
    }
    close(fd);
    unlink(temporary.c_str());
    return true;
}

// thread_ is declared last, so the mutexes, condition variable and pending_ are all constructed
// before run() starts using them.
StateSaver::StateSaver(std::string path, std::function<void(const std::string& error)> onError)
    : path_(std::move(path)), onError_(std::move(onError)), thread_([this] { run(); })
{
}

StateSaver::~StateSaver()
{
    finish();
}

bool StateSaver::write(const StateSnapshot& snapshot, std::string& error)
{
    std::lock_guard lock(writing_);
    // Comparing the shared storage pointers detects unchanged records without comparing their
    // content. Holding cachedRecords_ keeps that storage alive, so its address cannot be reused by
    // different records.
    if (snapshot.records.shared() != cachedRecords_.shared() || snapshot.recordExtras != cachedExtras_) {
        cachedRecordsText_ = recordsJsonText(snapshot.records, *snapshot.recordExtras);
        cachedRecords_ = snapshot.records;
        cachedExtras_ = snapshot.recordExtras;
    }
    // Only the latest write decides lastWriteFailed_, so a later success clears an earlier
    // failure, as finish() promises.
    lastWriteFailed_ = !replaceFile(path_, stateFileText(snapshot.document, cachedRecordsText_), error);
    return !lastWriteFailed_;
}

bool StateSaver::writeNow(const StateSnapshot& snapshot, std::string& error)
{
    // Runs on the caller's thread; writing_ inside write() keeps it from overlapping a write by
    // the writer thread.
    return write(snapshot, error);
}

void StateSaver::save(StateSnapshot snapshot, std::function<void(bool)> written)
{
    {
        std::lock_guard lock(mutex_);
        // Replaces any snapshot not yet written, while callbacks accumulate. Each caller is still
        // told the result of the write that covers its snapshot.
        pending_ = std::move(snapshot);
        if (written)
            whenWritten_.push_back(std::move(written));
    }
    wake_.notify_one();
}

void StateSaver::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // The predicate is checked before this test, so after a stop request a pending snapshot is
        // still written; run() returns only when nothing is pending.
        if (!pending_)
            return;
        const StateSnapshot snapshot = std::move(*pending_);
        pending_.reset();
        const auto whenWritten = std::move(whenWritten_);
        whenWritten_.clear();
        // The lock is released during disk I/O, so save() never waits for a write to finish.
        lock.unlock();
        std::string error;
        const bool ok = write(snapshot, error);
        if (!ok)
            onError_(error);
        for (const auto& written : whenWritten)
            written(ok);
        lock.lock();
    }
}

bool StateSaver::finish()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The joinable check lets finish() run twice, for example explicitly and then from the
    // destructor.
    if (thread_.joinable())
        thread_.join();
    // Taken under writing_ because writeNow() can set lastWriteFailed_ from another thread.
    std::lock_guard lock(writing_);
    return !lastWriteFailed_;
}
