#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

// One terminal of the list, as the grid shows it. An empty address makes port the COM port
// number of a serial line.
struct TerminalRow {
    QString number, name, address, port, baudRate;

    // The columns in the order above, as the file and the grid keep them, for code that walks
    // all of them.
    static constexpr std::size_t size() { return 5; }
    QString& operator[](std::size_t column);
    const QString& operator[](std::size_t column) const;

    friend bool operator==(const TerminalRow&, const TerminalRow&) = default;
};

// A row of five empty cells holds no terminal: it is the free row of an empty list. A row
// with any text, an empty number included, holds one.
bool holdsTerminal(const TerminalRow& row);

// TermList.lst beside the executable: the list the window keeps.
QString terminalListPath();

// TermList.lst: a flat sequence of 68-byte records, no header. Each record holds five
// texts in code page 1254, each a length byte followed by a fixed text area of
// 3, 30, 15, 5 and 10 bytes.
inline constexpr int TerminalRecordSize = 68;
inline constexpr std::array<int, 5> TerminalFieldSizes = {3, 30, 15, 5, 10};

// One row per whole record; bytes after the last whole record are ignored. A length byte
// above its field's size is taken as the field's size, so no byte outside the field is read.
std::vector<TerminalRow> decodeTerminalList(const QByteArray& bytes);

// One record per row; each text is cut to its field's size in bytes after conversion to
// 1254, the bytes after the text are zero.
QByteArray encodeTerminalList(const std::vector<TerminalRow>& rows);

// How the list file is opened for reading. The window opens it for reading and writing, so
// a list that its later saves could not replace is reported at once; a program that never
// saves the list needs only to read it.
enum class ListAccess { ReadWrite, ReadOnly };

// Reads the list file, handing each whole record to onRecord as soon as it has been read, so a
// read that fails part-way leaves the caller every record before the failure. The file must
// exist (FileError "File not found" otherwise, never created) and be openable as access asks
// ("File access denied" and the like); a failed read raises its FileError.
void readTerminalList(const QString& path, ListAccess access, const std::function<void(const TerminalRow&)>& onRecord);

// Replaces the list file atomically: a failed save leaves the old file whole and raises
// the file error.
void writeTerminalList(const QString& path, const std::vector<TerminalRow>& rows);
