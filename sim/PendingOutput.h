#pragma once
#include "sim/TerminalResponse.h"
#include "sdk/protocol/StreamFraming.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <netinet/in.h>
#include <optional>

// Fault switches that act on what is sent; one set shared by every link, so "every Nth
// packet" counts packets to all clients.
struct OutputFaults {
    std::uint64_t closeAfterBulkBytes = 0;   // cut a bulk reply after this many bytes; 0: off
    std::uint64_t corruptChecksumEvery = 0;  // flip the checksum of every Nth packet; 0: off
    std::uint64_t packetsMade = 0;
};

enum class Framing { Stream, Datagram };

// One packet ready to go out: its stream prefix (if any) and header, then its data where
// it lies.
struct OutgoingPacket {
    std::array<std::uint8_t, protocol::StreamPrefixSize + protocol::HeaderSize> head{};
    std::size_t headSize = 0;
    protocol::ByteView body;
    // How much of head + body to send: less when --close-after-bulk-bytes cuts the reply
    // here (a datagram is then not sent at all).
    std::size_t sendSize = 0;
    sockaddr_in to{};  // datagrams: where it goes

    std::size_t size() const { return headSize + body.size(); }
};

// The replies waiting to go out on one link, in order. Packets are built one at a time as
// the link takes them, each to be sent as its own write, as a terminal's network stack
// sends them: clients written against real terminals read one packet per receive.
class PendingOutput {
public:
    using Clock = std::chrono::steady_clock;

    PendingOutput(Framing framing, OutputFaults& faults) : framing_(framing), faults_(&faults) {}

    // Queues a reply to go out from `releaseAt` on (later than now under --delay-ms).
    void push(TerminalResponse response, Clock::time_point releaseAt, const sockaddr_in& to = {});
    bool empty() const { return entries_.empty(); }
    // Bytes queued and not yet sent, shared log data included.
    std::size_t pendingBytes() const { return pendingBytes_; }
    // When the first queued packet may go; nullopt when nothing is queued.
    std::optional<Clock::time_point> releaseAt() const;
    // A packet may go now.
    bool due(Clock::time_point now) const { return current_ || (!entries_.empty() && entries_.front().releaseAt <= now); }
    // The packet to send now, or nullptr when none is due. The same packet comes back until
    // sent() has accounted for all of its sendSize.
    const OutgoingPacket* next(Clock::time_point now);
    // Bytes of the packet from next() already sent.
    std::size_t sentOfCurrent() const { return sentOfCurrent_; }
    // Reports `bytes` more of the current packet sent (a datagram: all of it, or it was
    // dropped). true when the session ends now: its last reply is out, or a fault cut it.
    bool sent(std::size_t bytes);
    void clear();

private:
    struct Entry {
        TerminalResponse response;
        Clock::time_point releaseAt;
        sockaddr_in to{};
        std::size_t part = 0;   // next part of the response
        std::size_t piece = 0;  // next packet of a DataRun part
        std::uint64_t bulkBytesMade = 0;
    };

    std::size_t framedSize(std::size_t dataSize) const;
    std::size_t sizeOf(const TerminalResponse& response) const;
    static void skipEmptyParts(Entry& entry);
    OutgoingPacket build(Entry& entry);

    Framing framing_;
    OutputFaults* faults_;
    std::deque<Entry> entries_;
    std::size_t pendingBytes_ = 0;
    std::optional<OutgoingPacket> current_;
    std::size_t sentOfCurrent_ = 0;
};
