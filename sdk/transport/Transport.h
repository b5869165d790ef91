#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "sdk/transport/Deadline.h"

// What a call on the link to a terminal came to: a transport's call, or the packet
// channel's above it, which adds the last two. The session turns these into error numbers.
enum class TransportStatus {
    Ok,
    Timeout,           // the deadline passed first
    Refused,           // the peer refused the connection
    Closed,            // the peer closed the connection
    NoSuchPort,        // the serial device does not exist
    PermissionDenied,  // the serial device may not be opened by this user
    BadEndpoint,       // an address, port or baud rate that cannot be used
    Failed,            // any other system error
    Garbled,           // bytes that make no packet: broken framing, too short or too long
    BadChecksum,       // a packet whose checksum does not add up
    Cancelled,         // the wait was interrupted from another thread
};

// Moves bytes to and from a terminal, knowing nothing of packets. Stream transports (TCP,
// serial) may split and join what was sent; a datagram transport (UDP) delivers exactly
// what one send() sent, or nothing.
class Transport {
public:
    virtual ~Transport() = default;

    // Opens the connection or device given at construction.
    virtual TransportStatus open(const Deadline& deadline) = 0;
    virtual void close() = 0;
    // Sends all of `bytes` (one datagram on a datagram transport).
    virtual TransportStatus send(std::span<const std::uint8_t> bytes, const Deadline& deadline) = 0;
    // Waits for bytes and stores what arrived in `buffer`, at least one byte on Ok. A short
    // read is not an error. A datagram longer than `buffer` is cut off: size the buffer by
    // largestFrame().
    virtual TransportStatus receive(std::span<std::uint8_t> buffer, std::size_t& received,
                                    const Deadline& deadline) = 0;
    // The largest datagram it carries; 0 for a byte stream, which has no frames.
    virtual std::size_t largestFrame() const = 0;
    // The bytes a second the line carries at most; 0 when the link sets no such limit.
    virtual std::uint32_t bytesPerSecond() const = 0;
};
