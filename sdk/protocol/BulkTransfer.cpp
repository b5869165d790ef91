/*
 * Encodes and parses the small data blocks of the buffered table read: the selector sent with the
 * staging request, the staged-size reply, the range request and the size announcement. Each parser
 * checks only the minimum length it reads, so longer input is accepted and its extra bytes are
 * ignored. Multi-byte fields are little-endian, written and read through the Bytes helpers.
 */
#include "sdk/protocol/BulkTransfer.h"

#include "sdk/protocol/Commands.h"

namespace protocol {

Bytes encodeTableSelector(const TableSelector& selector)
{
    // The vector starts as eleven zeros, so only bytes 0-3 need setting; bytes 4-10 stay zero.
    Bytes out(11, 0);
    out[0] = 0x01;
    writeU16(&out[1], selector.readCommand);
    out[3] = selector.fct;
    return out;
}

std::optional<TableSelector> parseTableSelector(ByteView data)
{
    if (data.size() < 4 || data[0] != 0x01)
        return std::nullopt;
    // A 4-byte input is enough, and the zero padding after byte 3 is never checked.
    return TableSelector{readU16(data, 1), data[3]};
}

Bytes attendanceSelector()
{
    return encodeTableSelector({cmd::AttLogRrq, 0});
}

Bytes encodeDataStat(std::uint32_t size)
{
    Bytes out{0x00};
    appendU32(out, size);
    appendU32(out, size);
    appendU32(out, 0);
    return out;
}

std::optional<std::uint32_t> parseDataStat(ByteView data)
{
    if (data.size() < 5)
        return std::nullopt;
    return readU32(data, 1);
}

Bytes encodeReadRange(const ReadRange& range)
{
    Bytes out;
    appendU32(out, range.offset);
    appendU32(out, range.size);
    return out;
}

std::optional<ReadRange> parseReadRange(ByteView data)
{
    if (data.size() < 8)
        return std::nullopt;
    return ReadRange{readU32(data, 0), readU32(data, 4)};
}

Bytes encodePrepareData(std::uint32_t size)
{
    Bytes out;
    appendU32(out, size);
    // The second word is always 16, whatever the size.
    appendU32(out, 16);
    return out;
}

std::optional<std::uint32_t> parsePrepareData(ByteView data)
{
    if (data.size() < 4)
        return std::nullopt;
    return readU32(data, 0);
}

} // namespace protocol
