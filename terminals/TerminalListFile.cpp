#include "terminals/TerminalListFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Cp1254.h"
#include "platform/Errors.h"
#include "platform/ExecutableDir.h"

bool holdsTerminal(const TerminalRow& row)
{
    return std::any_of(row.begin(), row.end(), [](const QString& text) { return !text.isEmpty(); });
}

QString terminalListPath()
{
    return executableDir() + "TermList.lst";
}

std::vector<TerminalRow> decodeTerminalList(const QByteArray& bytes)
{
    std::vector<TerminalRow> rows;
    for (qsizetype start = 0; start + terminalRecordSize <= bytes.size(); start += terminalRecordSize) {
        TerminalRow row;
        qsizetype field = start;
        for (size_t i = 0; i < row.size(); ++i) {
            const int size = terminalFieldSizes[i];
            const int length = std::min<int>(static_cast<unsigned char>(bytes[field]), size);
            row[i] = fromCp1254(bytes.mid(field + 1, length));
            field += 1 + size;
        }
        rows.push_back(row);
    }
    return rows;
}

QByteArray encodeTerminalList(const std::vector<TerminalRow>& rows)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(rows.size()) * terminalRecordSize);
    for (const TerminalRow& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const int size = terminalFieldSizes[i];
            const QByteArray text = toCp1254(row[i]).left(size);
            bytes += char(text.size());
            bytes += text;
            bytes += QByteArray(size - text.size(), '\0');
        }
    }
    return bytes;
}

std::vector<TerminalRow> readTerminalList(const QString& path, ListAccess access)
{
    // A missing file is not created here.
    const int mode = access == ListAccess::ReadWrite ? O_RDWR : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), mode | O_CLOEXEC);
    if (fd < 0)
        throw FileError(errno);
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return decodeTerminalList(bytes);
}

void writeTerminalList(const QString& path, const std::vector<TerminalRow>& rows)
{
    saveFileAtomically(path, encodeTerminalList(rows));
}
