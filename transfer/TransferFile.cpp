#include "transfer/TransferFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace {

// Lines are written once this many bytes are pending: a write per line would cost more
// than fetching the record does.
constexpr qsizetype BatchBytes = 64 * 1024;

// Waits for the exclusive lock; 0 or the errno of the failure.
int lockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

}   // namespace

TransferFile::TransferFile(const QString& path)
{
    // Blanks alone name no file the operator could mean (and would make one named so).
    if (path.trimmed().isEmpty())
        throw FileError(EINVAL);
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileError(errno);
    // The length is taken under the lock: an earlier holder may have appended meanwhile.
    struct stat status {};
    int error = lockExclusively(fd_);
    if (error == 0 && ::fstat(fd_, &status) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd_);
        throw FileError(error);
    }
    openedSize_ = size_ = status.st_size;
    pending_.reserve(BatchBytes + 256);
}

TransferFile::~TransferFile()
{
    writePending();
    ::close(fd_);
}

void TransferFile::append(QByteArrayView line)
{
    pending_.append(line);
    lineEnds_.push_back(pending_.size());
    if (pending_.size() >= BatchBytes)
        flush();
}

void TransferFile::flush()
{
    if (const int error = writePending())
        throw FileError(error);
}

void TransferFile::sync()
{
    flush();
    if (::fdatasync(fd_) != 0)
        throw FileError(errno);
}

void TransferFile::cutBack()
{
    pending_.resize(0);
    lineEnds_.clear();
    if (::ftruncate(fd_, openedSize_) != 0)
        throw FileError(errno);
    size_ = openedSize_;
}

int TransferFile::writePending()
{
    qsizetype done = 0;
    int error = 0;
    while (done < pending_.size()) {
        const ssize_t wrote = ::write(fd_, pending_.constData() + done, size_t(pending_.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;
            break;
        }
        done += wrote;
    }
    // Keep the whole lines that reached the file; take back a partial one.
    const auto whole = std::upper_bound(lineEnds_.begin(), lineEnds_.end(), done);
    const qsizetype kept = whole == lineEnds_.begin() ? 0 : *(whole - 1);
    if (kept < done)
        (void)::ftruncate(fd_, size_ + kept);
    size_ += kept;
    pending_.resize(0);   // keeps the batch's room
    lineEnds_.clear();
    return error;
}
