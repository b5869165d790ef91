#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "sdk/protocol/Packet.h"
#include "sdk/transport/PacketChannel.h"

// How long the terminal layer waits. Every operation on a terminal that stops answering
// fails within `operation`; a bulk transfer is timed between packets instead, so a long
// transfer that keeps moving runs to its end, while one that trickles does not.
struct SessionTimings {
    std::chrono::milliseconds connect{3000};         // one TCP connection attempt
    std::chrono::milliseconds reply{5000};           // the whole reply to one request
    std::chrono::milliseconds operation{9000};       // every request of one operation together
    std::chrono::milliseconds betweenPackets{5000};  // silence that ends a bulk transfer
    std::chrono::milliseconds firstResend{250};      // UDP: silence before a request is sent again
    std::chrono::milliseconds goodbye{1000};         // each request while ending a session
    std::chrono::milliseconds progressWindow{10000}; // a download gaining under 1 KiB in it fails
};

// One session with a terminal over a packet channel: session and reply ids, every reply
// checked before use, UDP resends. Failures throw TerminalFailure with the error number.
class TerminalSession {
public:
    TerminalSession(std::unique_ptr<PacketChannel> channel, const SessionTimings& timings);

    // Opens the channel; the caller decides from the status whether another transport is
    // worth trying.
    TransportStatus open(const Deadline& deadline);
    // CMD_CONNECT, then the "SDKBuild=1" option that terminals expect from a PC client.
    void connect();
    // Opens the channel again and connects, all within `deadline`: a fresh session with the
    // same terminal after the connection was lost.
    void reopen(const Deadline& deadline);
    // CMD_EXIT within the goodbye time (and within `whole`), then closes. Never throws.
    void end(const Deadline& whole = Deadline::never());
    // Closes without a word, for a terminal that is restarting or gone.
    void close();

    // Starts the time budget of one operation; requests made after it share the budget.
    void beginOperation(const Deadline& operation) { operation_ = operation; }
    // False once the connection is lost or its byte stream garbled.
    bool usable() const { return !lost_; }
    bool isDatagram() const { return channel_->isDatagram(); }
    // The bytes a second the link carries at most; 0 when it sets no such limit.
    std::uint32_t bytesPerSecond() const { return channel_->bytesPerSecond(); }

    // One request; the data of its CMD_ACK_OK (or CMD_ACK_DATA) reply. A refusal throws
    // the terminal's reply code, anything else -4.
    protocol::Bytes request(std::uint16_t command, protocol::ByteView data = {});
    // One request and its reply, whatever the reply's command; throws -3 on silence.
    protocol::Packet exchange(std::uint16_t command, protocol::ByteView data = {});
    // As exchange(), but gives nothing when `whole` passes without a reply.
    std::optional<protocol::Packet> tryExchange(std::uint16_t command, protocol::ByteView data,
                                                const Deadline& whole);
    // Sends a request without waiting and gives its reply id. For bulk reads, which get
    // several packets per request, taken with nextPacket().
    std::uint16_t sendRequest(std::uint16_t command, protocol::ByteView data);
    // The next packet of any reply id; nothing when `whole` passes, or `gap` without a byte.
    // Damaged datagrams are passed over; on a stream they fail with -4.
    std::optional<protocol::Packet> nextPacket(const Deadline& whole, std::chrono::milliseconds gap);
    const SessionTimings& timings() const { return timings_; }

private:
    void send(const protocol::Packet& packet, const Deadline& deadline);
    // The reply to `replyId` (any reply when none is given); nothing when a deadline passes.
    std::optional<protocol::Packet> awaitReply(std::optional<std::uint16_t> replyId, const Deadline& whole,
                                               std::chrono::milliseconds gap);
    [[noreturn]] void fail(std::int32_t code, bool connectionLost = false);

    std::unique_ptr<PacketChannel> channel_;
    SessionTimings timings_;
    Deadline operation_ = Deadline::never();
    std::uint16_t sessionId_ = 0;
    std::uint16_t nextReplyId_ = 0;
    bool lost_ = true;
};

// The error number of a failed call on the link.
std::int32_t errorNumberOf(TransportStatus status);

// The data of a successful reply; the reply's code when the terminal refused, -4 when the
// command is no reply at all.
protocol::Bytes acceptedData(protocol::Packet&& reply);
