#include "transfer/TransferFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

TransferFile::TransferFile(const QString& path)
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileError(errno);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        const int error = errno;
        ::close(fd_);
        throw FileError(error);
    }
    size_ = status.st_size;
}

TransferFile::~TransferFile()
{
    ::close(fd_);
}

void TransferFile::append(const QByteArray& line)
{
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t wrote = ::write(fd_, line.constData() + done, size_t(line.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : EIO;
            if (done > 0)
                (void)::ftruncate(fd_, size_);
            throw FileError(error);
        }
        done += wrote;
    }
    size_ += done;
}
