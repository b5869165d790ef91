#pragma once
#include "sdk/protocol/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One protocol packet (§2): an 8-byte header (command, checksum, session id, reply id)
// followed by the command's data. On UDP one datagram carries exactly one packet.
namespace protocol {

inline constexpr std::size_t HeaderSize = 8;
// Largest packet (header + data) either side accepts; a whole table fits in one CMD_DATA.
inline constexpr std::size_t MaxPacketSize = 16u * 1024 * 1024;

struct Packet {
    std::uint16_t command = 0;
    std::uint16_t sessionId = 0;
    std::uint16_t replyId = 0;
    Bytes data;

    friend bool operator==(const Packet&, const Packet&) = default;
};

// One's-complement checksum of a whole packet (§3, repeated fold). Bytes 2-3, where the
// checksum itself lives, count as zero, so the same call serves building and checking.
std::uint16_t packetChecksum(ByteView packet);

// The 8-byte header of a packet carrying `data`, its checksum included: for a sender that
// writes the data from where it lies instead of copying it behind the header.
std::array<std::uint8_t, HeaderSize> packetHeader(std::uint16_t command, std::uint16_t sessionId,
                                                   std::uint16_t replyId, ByteView data);

// Appends the packet's wire bytes (header with its checksum, then data) to `out`.
void appendPacket(Bytes& out, const Packet& packet);
Bytes encodePacket(const Packet& packet);

enum class DecodeStatus {
    Ok,
    TooShort,     // fewer than 8 bytes
    TooLong,      // more than the caller's limit
    BadChecksum,  // only under ChecksumCheck::Strict
};

enum class ChecksumCheck { Strict, Lenient };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::TooShort;
    Packet packet;  // filled only when status is Ok
};

// Decodes one packet occupying all of `bytes`. Never throws and never reads outside
// `bytes`. Lenient accepts any checksum (terminals fold it in different ways).
DecodeResult decodePacket(ByteView bytes, ChecksumCheck check, std::size_t maxSize = MaxPacketSize);

} // namespace protocol
