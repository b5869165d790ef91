#pragma once
// A terminal that serves an attendance log over one TCP connection, and can do what the
// simulator does not: send several packets in one segment, trickle bytes, refuse the freeing
// of the staged log, answer the legacy read with a trailing ACK. It records every request.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "LoopbackPeer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/Packet.h"

struct LogTerminalOptions {
    protocol::Bytes dataset;                 // u32 total, then the records
    std::optional<std::int32_t> count;       // the free sizes' record count; none: a short reply
    bool refuseStaging = false;              // ACK_ERROR to CMD_DATA_WRRQ: the legacy read only
    bool refuseRanges = false;               // ACK_ERROR to CMD_DATA_RDY
    bool ackAfterLegacy = false;             // an ACK_OK after the legacy read's last data packet
    bool oneSegment = false;                 // all packets of one answer in one write
    std::size_t dataChunk = 1024;            // bytes per CMD_DATA packet
    std::uint16_t freeDataReply = protocol::cmd::AckOk;
    std::chrono::milliseconds byteDelay{0};  // pause before each byte of a data answer
    std::chrono::milliseconds packetDelay{0};  // pause before each packet of a data answer
    std::optional<std::uint16_t> silentFrom; // from this command on, nothing is answered
};

class LogTerminalPeer {
public:
    explicit LogTerminalPeer(LogTerminalOptions options);

    int port() const { return peer_->port(); }
    // The requests so far; each is recorded before it is answered.
    std::vector<protocol::Packet> requests() const;
    std::vector<std::uint16_t> commands() const;
    // Range requests that found another request already waiting when they were answered.
    int requestsAhead() const;

private:
    void serve(int fd);
    std::vector<protocol::Packet> answerTo(const protocol::Packet& request);
    // False once the client has gone.
    bool send(int fd, const std::vector<protocol::Packet>& packets, bool data) const;

    LogTerminalOptions options_;
    mutable std::mutex mutex_;
    std::vector<protocol::Packet> requests_;
    int requestsAhead_ = 0;
    bool silent_ = false;
    std::unique_ptr<LoopbackPeer> peer_;
};
