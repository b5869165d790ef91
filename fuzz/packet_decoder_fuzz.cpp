// Feeds arbitrary bytes to the packet decoder, strictly and leniently, with a small limit
// too, and checks that what decodes encodes back to the same header and data.
#include "sdk/protocol/Packet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace protocol;
    const ByteView bytes(data, size);
    for (const ChecksumCheck check : {ChecksumCheck::Strict, ChecksumCheck::Lenient}) {
        const DecodeResult result = decodePacket(bytes, check);
        decodePacket(bytes, check, 64);
        if (result.status != DecodeStatus::Ok)
            continue;
        const Bytes again = encodePacket(result.packet);
        if (again.size() != size)
            std::abort();
        // Everything but the checksum survives; a strictly accepted packet keeps it too.
        for (std::size_t i = 0; i < size; ++i)
            if ((i < 2 || i > 3 || check == ChecksumCheck::Strict) && again[i] != data[i])
                std::abort();
    }
    return 0;
}
