#include "sdk/protocol/Packet.h"

namespace protocol {

std::uint16_t packetChecksum(ByteView packet)
{
    std::uint32_t acc = 0;
    const std::size_t n = packet.size();
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        if (i == 2)
            continue;
        acc += std::uint32_t(packet[i]) | (std::uint32_t(packet[i + 1]) << 8);
        // Fold as we go so a 16 MiB packet cannot overflow the accumulator.
        acc = (acc & 0xFFFF) + (acc >> 16);
    }
    if ((n & 1) && n - 1 != 2)
        acc += packet[n - 1];
    while (acc >> 16)
        acc = (acc & 0xFFFF) + (acc >> 16);
    return std::uint16_t(~acc);
}

void appendPacket(Bytes& out, const Packet& packet)
{
    const std::size_t start = out.size();
    out.reserve(start + kHeaderSize + packet.data.size());
    appendU16(out, packet.command);
    appendU16(out, 0);
    appendU16(out, packet.sessionId);
    appendU16(out, packet.replyId);
    out.insert(out.end(), packet.data.begin(), packet.data.end());
    const ByteView written(out.data() + start, out.size() - start);
    writeU16(out.data() + start + 2, packetChecksum(written));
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
    if (bytes.size() < kHeaderSize) {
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
    result.packet.data.assign(bytes.begin() + kHeaderSize, bytes.end());
    return result;
}

const char* describe(DecodeStatus status)
{
    switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::TooShort: return "packet shorter than its 8-byte header";
    case DecodeStatus::TooLong: return "packet longer than the accepted limit";
    case DecodeStatus::BadChecksum: return "packet checksum does not match";
    }
    return "unknown decode status";
}

} // namespace protocol
