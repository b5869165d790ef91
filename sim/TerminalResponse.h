#pragma once
#include "sdk/protocol/Packet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// A run of CMD_DATA packets carrying a slice of bytes the terminal shares between replies
// (its log), at most `piece` bytes each. The link builds one packet at a time as it sends
// them, so a reply of a million records costs neither a copy nor a packet list.
struct DataRun {
    std::uint16_t sessionId = 0;
    std::uint16_t replyId = 0;
    std::shared_ptr<const protocol::Bytes> source;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t piece = 1;

    std::size_t packetCount() const { return (size + piece - 1) / piece; }
    protocol::ByteView pieceAt(std::size_t index) const
    {
        const std::size_t at = index * piece;
        return protocol::ByteView(*source).subspan(offset + at, std::min(piece, size - at));
    }
};

// What to send for one request, in order, and what happens to the link afterwards.
struct TerminalResponse {
    enum class Then { Stay, EndSession, Restart };
    std::vector<std::variant<protocol::Packet, DataRun>> parts;
    bool bulk = false;  // a bulk data reply (counted by --close-after-bulk-bytes, never cached)
    Then then = Then::Stay;
};
