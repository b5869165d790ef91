#pragma once
#include "sdk/protocol/Bytes.h"
#include "sdk/protocol/Packet.h"

#include <cstddef>
#include <cstdint>

// Framing of packets on a byte stream: TCP (§5.1), and the serial line, which this program
// frames the same way (§6). Each packet is preceded by the magic 50 50 82 7D and a u32 LE
// length. Kept apart from the packet codec so another framing can replace it.
namespace protocol {

inline constexpr std::size_t StreamPrefixSize = 8;
inline constexpr std::uint8_t StreamMagic[4] = {0x50, 0x50, 0x82, 0x7D};

// Appends the prefix and the packet's wire bytes to `out`.
void appendStreamFrame(Bytes& out, const Packet& packet);
// Wraps already encoded packet bytes in the prefix.
Bytes frameForStream(ByteView packetBytes);

// Collects stream bytes as they arrive, in any split, and yields whole packets.
// A bad magic or an announced length over the limit is an error that stays until reset():
// the stream cannot be trusted after it, so the caller drops the connection (or resets).
class StreamReassembler {
public:
    enum class Status {
        NeedMore,    // no whole packet buffered yet
        Packet,      // `packetBytes` holds one packet (header + data, no prefix)
        BadMagic,
        TooLong,     // announced length over the limit; the body is never buffered
    };

    explicit StreamReassembler(std::size_t maxPacketSize = MaxPacketSize);

    void feed(ByteView bytes);
    // Room for `size` more bytes at the end of the buffer, to receive into directly; commit()
    // then says how many came. Saves a copy of every byte on a fast stream.
    std::span<std::uint8_t> space(std::size_t size);
    void commit(std::size_t size);
    // Takes the next whole packet out of the buffer: a view that stays valid until the
    // next feed(), space() or reset().
    Status next(ByteView& packetBytes);
    // The same, copied.
    Status next(Bytes& packetBytes);
    // Forgets everything buffered and any error.
    void reset();
    // Bytes received but not yet handed out.
    std::size_t buffered() const { return end_ - start_; }

private:
    std::size_t maxPacketSize_;
    Bytes buffer_;           // its size is the room; the bytes received lie in [start_, end_)
    std::size_t start_ = 0;  // first unconsumed byte
    std::size_t end_ = 0;    // end of the bytes received
    Status error_ = Status::NeedMore;
};

} // namespace protocol
