#include "sdk/protocol/Packet.h"

#include <algorithm>

namespace protocol {

namespace {

// Adds the little-endian 16-bit words of `bytes` (which start at an even offset of the
// packet) to `acc`; an odd last byte counts as a low byte. The one's-complement sum may fold
// its carries at any time, so they are folded once at the end: a 64-bit sum of 16-bit words
// cannot overflow for any packet, and the loop has no step waiting on the one before.
std::uint64_t addWords(std::uint64_t acc, ByteView bytes)
{
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i + 1 < n; i += 2)
        acc += std::uint64_t(bytes[i]) | (std::uint64_t(bytes[i + 1]) << 8);
    if (n & 1)
        acc += bytes[n - 1];
    return acc;
}

std::uint16_t complementOf(std::uint64_t acc)
{
    while (acc >> 16)
        acc = (acc & 0xFFFF) + (acc >> 16);
    return std::uint16_t(~acc);
}

} // namespace

std::uint16_t packetChecksum(ByteView packet)
{
    // Bytes 2-3 hold the checksum itself and count as zero.
    const std::uint64_t acc = addWords(0, packet.first(std::min<std::size_t>(packet.size(), 2)));
    return complementOf(packet.size() > 4 ? addWords(acc, packet.subspan(4)) : acc);
}

std::array<std::uint8_t, HeaderSize> packetHeader(std::uint16_t command, std::uint16_t sessionId,
                                                   std::uint16_t replyId, ByteView data)
{
    std::array<std::uint8_t, HeaderSize> header{};
    writeU16(header.data(), command);
    writeU16(header.data() + 4, sessionId);
    writeU16(header.data() + 6, replyId);
    writeU16(header.data() + 2, complementOf(addWords(addWords(0, header), data)));
    return header;
}

void appendPacket(Bytes& out, const Packet& packet)
{
    out.reserve(out.size() + HeaderSize + packet.data.size());
    const auto header = packetHeader(packet.command, packet.sessionId, packet.replyId, packet.data);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), packet.data.begin(), packet.data.end());
}

Bytes encodePacket(const Packet& packet)
{
    Bytes out;
    appendPacket(out, packet);
    return out;
}

DecodeResult decodePacket(ByteView bytes, ChecksumCheck check, std::size_t maxSize)
{
    DecodeResult result;
    if (bytes.size() < HeaderSize) {
        result.status = DecodeStatus::TooShort;
        return result;
    }
    if (bytes.size() > maxSize) {
        result.status = DecodeStatus::TooLong;
        return result;
    }
    if (check == ChecksumCheck::Strict && packetChecksum(bytes) != readU16(bytes, 2)) {
        result.status = DecodeStatus::BadChecksum;
        return result;
    }
    result.status = DecodeStatus::Ok;
    result.packet.command = readU16(bytes, 0);
    result.packet.sessionId = readU16(bytes, 4);
    result.packet.replyId = readU16(bytes, 6);
    result.packet.data.assign(bytes.begin() + HeaderSize, bytes.end());
    return result;
}

} // namespace protocol
