/*
 * The TransferFile is opened before the state is read and the block formed. Lines are written one
 * at a time and synced before the new taken records are stored; any failure cuts the file back and
 * rethrows.
 */
#include "fetch/BlockAppend.h"

#include "transfer/TransferFile.h"

qsizetype appendTerminalBlock(const QString& outPath, const std::string& serialNumber,
                              const std::function<TransferBlock()>& formBlock, bool newOnly)
{
    TransferFile file(outPath);
    const QString statePath = fetchedStatePath(outPath);
    FetchedState state = readFetchedState(statePath);
    const TransferBlock block = formBlock();
    const qsizetype first = newOnly ? firstNewLine(block, state[serialNumber]) : 0;
    try {
        QByteArrayView lines = block.linesFrom(first);
        while (!lines.isEmpty()) {
            const qsizetype end = lines.indexOf('\n') + 1;
            file.append(lines.first(end));
            lines = lines.sliced(end);
        }
        file.sync();
        state[serialNumber] = takenRecordsOf(block);
        writeFetchedState(statePath, state);
    } catch (...) {
        file.cutBack();
        throw;
    }
    // Counts only the lines from first on, so with newOnly the lines skipped are not included.
    return block.lineCount() - first;
}
