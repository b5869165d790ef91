#pragma once
#include <chrono>
#include <memory>

#include "sdk/protocol/Packet.h"
#include "sdk/protocol/StreamFraming.h"
#include "sdk/transport/Transport.h"

// Carries whole packets over a transport: framed with the length prefix on a byte stream
// (TCP, serial), one bare packet per datagram on UDP. Every packet in or out goes to the
// wire log.
class PacketChannel {
public:
    explicit PacketChannel(std::unique_ptr<Transport> transport);

    TransportStatus open(const Deadline& deadline);
    void close();
    bool isDatagram() const { return transport_->largestFrame() != 0; }
    std::uint32_t bytesPerSecond() const { return transport_->bytesPerSecond(); }
    // After Garbled on a byte stream, or a packet left half-way, the packet boundaries are
    // lost: the connection is of no further use.
    bool streamBroken() const { return streamBroken_; }

    TransportStatus send(const protocol::Packet& packet, const Deadline& deadline);
    // Waits for the next packet until `whole` passes, or until `gap` passes before it
    // begins, whichever comes first. On a stream a packet that has begun must be whole
    // within `gap` of its first byte, however its bytes trickle in; when it is not, the
    // wait ends in Timeout and the stream is broken.
    // Ok, Garbled and BadChecksum come from the packet; the rest from the transport.
    TransportStatus receive(protocol::Packet& packet, const Deadline& whole, std::chrono::milliseconds gap);

private:
    TransportStatus decode(protocol::ByteView bytes, protocol::Packet& packet);

    std::unique_ptr<Transport> transport_;
    protocol::StreamReassembler reassembler_;
    protocol::Bytes receiveBuffer_;  // a datagram; a stream is read into the reassembler
    protocol::Bytes sendBuffer_;
    Deadline packetDue_ = Deadline::never();  // when the packet begun on the stream must be whole
    bool streamBroken_ = false;
};
