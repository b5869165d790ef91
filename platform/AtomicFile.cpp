/*
 * Writes a whole file through QSaveFile, reporting each failure as FileError with errno.
 */
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Errors.h"

void saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // The rename would replace a file the user protected; refuse it as opening it would.
    const QByteArray nativePath = QFile::encodeName(path);
    // Opening without O_CREAT only tests access: a missing file is fine, and any other error, such
    // as no permission, is thrown.
    const int existing = ::open(nativePath.constData(), O_WRONLY | O_CLOEXEC);
    if (existing >= 0)
        ::close(existing);
    else if (errno != ENOENT)
        throw FileError(errno);

    QSaveFile file(path);
    auto fail = [&file] {
        // errno is taken before cancelWriting can change it; EIO is used when Qt failed without
        // setting it.
        const int error = errno != 0 ? errno : EIO;
        file.cancelWriting();
        throw FileError(error);
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size())
        fail();
    errno = 0;
    if (!file.commit())
        throw FileError(errno != 0 ? errno : EIO);
}
