/*
 * Reads and writes TermList.lst as fixed 68-byte records of five length-prefixed code page 1254
 * texts. TerminalRow gets index access to its five columns through a pointer-to-member table.
 * decodeTerminalRecord is shared by the whole-buffer decoder and the streaming reader, which hands
 * each record on as soon as its last byte arrives. Writes go through saveFileAtomically.
 */
#include "terminals/TerminalListFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Cp1254.h"
#include "platform/Errors.h"
#include "platform/DataDir.h"

namespace {

// Column order is the file's field order and matches TerminalFieldSizes index for index.
constexpr QString TerminalRow::*Columns[TerminalRow::size()] = {
    &TerminalRow::number, &TerminalRow::name, &TerminalRow::address, &TerminalRow::port, &TerminalRow::baudRate,
};

}   // namespace

QString& TerminalRow::operator[](std::size_t column)
{
    // Indexes the Columns table, so column must be below size().
    return this->*Columns[column];
}

const QString& TerminalRow::operator[](std::size_t column) const
{
    return this->*Columns[column];
}

bool holdsTerminal(const TerminalRow& row)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        if (!row[i].isEmpty())
            return true;
    return false;
}

QString terminalListPath()
{
    return dataDir() + "TermList.lst";
}

namespace {

// The five texts of the record of TerminalRecordSize bytes at record.
TerminalRow decodeTerminalRecord(const char* record)
{
    TerminalRow row;
    const char* field = record;
    for (size_t i = 0; i < row.size(); ++i) {
        const int size = TerminalFieldSizes[i];
        // A length byte above the field's size is clamped: 40 in the 30-byte name field reads 30
        // bytes.
        const int length = std::min<int>(static_cast<unsigned char>(*field), size);
        row[i] = fromCp1254(QByteArray(field + 1, length));
        // The pointer moves by the full field whatever the length: 1+3, 1+30, 1+15, 1+5 and 1+10,
        // which sum to 68.
        field += 1 + size;
    }
    return row;
}

// Closes a file descriptor when the read ends, however it ends.
struct ClosingDescriptor {
    int fd;
    ~ClosingDescriptor()
    {
        // A failed open leaves -1, which is not closed.
        if (fd >= 0)
            ::close(fd);
    }
};

}   // namespace

std::vector<TerminalRow> decodeTerminalList(const QByteArray& bytes)
{
    std::vector<TerminalRow> rows;
    for (qsizetype start = 0; start + TerminalRecordSize <= bytes.size(); start += TerminalRecordSize)
        rows.push_back(decodeTerminalRecord(bytes.constData() + start));
    return rows;
}

QByteArray encodeTerminalList(const std::vector<TerminalRow>& rows)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(rows.size()) * TerminalRecordSize);
    for (const TerminalRow& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const int size = TerminalFieldSizes[i];
            const QByteArray text = toCp1254(row[i]).left(size);
            bytes += char(text.size());
            bytes += text;
            // Pads to the field size: number "12" becomes length byte 2, two text bytes and one
            // zero byte.
            bytes += QByteArray(size - text.size(), '\0');
        }
    }
    return bytes;
}

void readTerminalList(const QString& path, ListAccess access, const std::function<void(const TerminalRow&)>& onRecord)
{
    // A missing file is not created here. A path that names a terminal device does not make
    // it this program's controlling terminal.
    const int mode = access == ListAccess::ReadWrite ? O_RDWR : O_RDONLY;
    const ClosingDescriptor file{::open(QFile::encodeName(path).constData(), mode | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        throw FileError(errno);
    QByteArray unread;   // the start of a record whose end has not been read yet
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(errno);
        // At end of file, a partial record still in unread is dropped.
        if (got == 0)
            return;
        // 4096 is not a multiple of 68, so records straddle reads; unread carries the partial one
        // on to the next read.
        unread.append(buffer, got);
        qsizetype start = 0;
        for (; start + TerminalRecordSize <= unread.size(); start += TerminalRecordSize)
            onRecord(decodeTerminalRecord(unread.constData() + start));
        unread.remove(0, start);
    }
}

void writeTerminalList(const QString& path, const std::vector<TerminalRow>& rows)
{
    saveFileAtomically(path, encodeTerminalList(rows));
}
