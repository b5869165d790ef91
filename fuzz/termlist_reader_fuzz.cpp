// Feeds arbitrary bytes to the TermList.lst decoder: it must never read outside the input,
// and every text must fit its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Cp1254.h"
#include "terminals/TerminalListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<TerminalRow> rows = decodeTerminalList(bytes);
    if (rows.size() != size / TerminalRecordSize)
        std::abort();
    for (const TerminalRow& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            if (toCp1254(row[i]).size() > TerminalFieldSizes[i])
                std::abort();
    // What was read writes back to records of the same size.
    if (encodeTerminalList(rows).size() != qsizetype(rows.size()) * TerminalRecordSize)
        std::abort();
    return 0;
}
