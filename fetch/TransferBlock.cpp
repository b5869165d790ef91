#include "fetch/TransferBlock.h"

#include <QCryptographicHash>
#include <cstring>

void TransferBlock::reserve(qsizetype lines)
{
    // 61 bytes: a line with every value inside its width.
    bytes_.reserve(lines * 61);
}

void TransferBlock::append(QByteArrayView line)
{
    bytes_.append(line);
    ++count_;
}

qsizetype TransferBlock::offsetOf(qsizetype index) const
{
    // Lines differ in length, so they are counted; a block is searched once or twice.
    qsizetype offset = 0;
    for (qsizetype i = 0; i < index && offset < bytes_.size(); ++i) {
        const void* end = std::memchr(bytes_.constData() + offset, '\n', size_t(bytes_.size() - offset));
        offset = static_cast<const char*>(end) - bytes_.constData() + 1;
    }
    return offset;
}

QByteArrayView TransferBlock::line(qsizetype index) const
{
    const qsizetype start = offsetOf(index);
    const qsizetype end = bytes_.indexOf('\n', start) + 1;
    return QByteArrayView(bytes_).sliced(start, end - start);
}

QByteArrayView TransferBlock::linesFrom(qsizetype first) const
{
    return QByteArrayView(bytes_).sliced(offsetOf(first));
}

std::string recordDigest(QByteArrayView line)
{
    // The machine number is the text before the first blank; the line ends in CR LF.
    const QByteArrayView record = line.sliced(line.indexOf(' ') + 1).chopped(2);
    return QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex().toStdString();
}

qsizetype firstNewLine(const TransferBlock& block, const TakenRecords& taken)
{
    if (taken.count <= 0 || taken.count > block.lineCount())
        return 0;
    return recordDigest(block.line(taken.count - 1)) == taken.lastDigest ? taken.count : 0;
}

TakenRecords takenRecordsOf(const TransferBlock& block)
{
    if (block.lineCount() == 0)
        return {};
    return {block.lineCount(), recordDigest(block.line(block.lineCount() - 1))};
}
