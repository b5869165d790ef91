/*
 * Packs and reads the free-sizes reply as consecutive 4-byte little-endian fields, casting between
 * signed and unsigned 32-bit values.
 */
#include "sdk/protocol/FreeSizes.h"

namespace protocol {

Bytes encodeFreeSizes(const FreeSizes& fields)
{
    Bytes out;
    out.reserve(fields.size() * 4);
    for (std::int32_t field : fields)
        appendU32(out, std::uint32_t(field));
    return out;
}

std::optional<std::int32_t> freeSizesField(ByteView data, std::size_t index)
{
    // A trailing partial field does not count: 10 bytes hold indices 0 and 1 only.
    if (index >= data.size() / 4)
        return std::nullopt;
    return std::int32_t(readU32(data, index * 4));
}

} // namespace protocol
