// Feeds arbitrary bytes to the stream reassembler in pieces whose sizes come from the
// input, with a small packet limit, and checks every packet it yields against its prefix.
#include "sdk/protocol/Packet.h"
#include "sdk/protocol/StreamFraming.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace protocol;
    if (size < 1)
        return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    StreamReassembler reassembler(4096);
    Bytes packet;
    std::size_t handedOut = 0;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        reassembler.feed(ByteView(data + at, n));
        for (;;) {
            const auto status = reassembler.next(packet);
            if (status != StreamReassembler::Status::Packet)
                break;
            if (packet.size() > 4096)
                std::abort();
            handedOut += StreamPrefixSize + packet.size();
            decodePacket(packet, ChecksumCheck::Strict);
        }
    }
    if (handedOut + reassembler.buffered() > size - 1)
        std::abort();
    return 0;
}
