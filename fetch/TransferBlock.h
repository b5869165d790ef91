#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <string>

#include "fetch/FetchedState.h"

// The transfer lines of one terminal's log, formed in memory before any of them is written:
// they go into the file as one block, and the records taken by earlier runs are recognised
// before the first byte is written.
class TransferBlock {
public:
    void reserve(qsizetype lines);
    // Adds one whole line, CR LF included.
    void append(QByteArrayView line);

    qsizetype lineCount() const { return count_; }
    // Line index (0 for the first), CR LF included.
    QByteArrayView line(qsizetype index) const;
    // Every line from index first (at most lineCount()) to the end.
    QByteArrayView linesFrom(qsizetype first) const;

private:
    // Where line index begins; the end of the block for lineCount().
    qsizetype offsetOf(qsizetype index) const;

    QByteArray bytes_;
    qsizetype count_ = 0;
};

// Stands for a record in the remembered state: the SHA-256 (hex) of its transfer line after
// the machine number and without the line end, so renumbering a list row does not make the
// records taken before look new.
std::string recordDigest(QByteArrayView line);

// The index of the first line not taken before: the block still starts with the records
// taken before when the line at taken.count - 1 has the remembered digest, and only the
// lines after them are new; otherwise the log was cleared or replaced, and all of it is new.
qsizetype firstNewLine(const TransferBlock& block, const TakenRecords& taken);

// What the state remembers once every line of the block is in the file.
TakenRecords takenRecordsOf(const TransferBlock& block);
