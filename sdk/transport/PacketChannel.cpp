/*
 * Sends and receives whole packets over a Transport, with the framing chosen by isDatagram(). A
 * datagram carries one bare packet per receive; a stream adds the prefix and goes through the
 * StreamReassembler. Each received packet is logged and decoded with a strict checksum. On a
 * stream, a framing error or a stall in mid-packet sets streamBroken_, and receive then returns
 * Garbled until open() clears it.
 */
#include "sdk/transport/PacketChannel.h"

#include "sdk/WireLog.h"

namespace {

// Reads of this size keep system calls few during a bulk transfer.
constexpr std::size_t StreamReadSize = 64 * 1024;

} // namespace

PacketChannel::PacketChannel(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport))
{
    // The datagram buffer is sized once to the largest frame, so a single receive holds any
    // datagram.
    if (isDatagram())
        receiveBuffer_.resize(transport_->largestFrame());
}

TransportStatus PacketChannel::open(const Deadline& deadline)
{
    reassembler_.reset();
    streamBroken_ = false;
    return transport_->open(deadline);
}

void PacketChannel::close()
{
    transport_->close();
    reassembler_.reset();
}

TransportStatus PacketChannel::send(const protocol::Packet& packet, const Deadline& deadline)
{
    sendBuffer_.clear();
    if (isDatagram())
        protocol::appendPacket(sendBuffer_, packet);
    else
        protocol::appendStreamFrame(sendBuffer_, packet);
    const std::size_t prefix = isDatagram() ? 0 : protocol::StreamPrefixSize;
    // Logging skips the stream prefix, so both framings log the same packet bytes.
    logWirePacket("sent", protocol::ByteView(sendBuffer_).subspan(prefix));
    return transport_->send(sendBuffer_, deadline);
}

TransportStatus PacketChannel::decode(protocol::ByteView bytes, protocol::Packet& packet)
{
    logWirePacket("received", bytes);
    auto decoded = protocol::decodePacket(bytes, protocol::ChecksumCheck::Strict);
    switch (decoded.status) {
    case protocol::DecodeStatus::Ok:
        packet = std::move(decoded.packet);
        return TransportStatus::Ok;
    case protocol::DecodeStatus::BadChecksum:
        return TransportStatus::BadChecksum;
    // TooShort and TooLong both become Garbled.
    default:
        return TransportStatus::Garbled;
    }
}

TransportStatus PacketChannel::receive(protocol::Packet& packet, const Deadline& whole,
                                             std::chrono::milliseconds gap)
{
    if (isDatagram()) {
        std::size_t received = 0;
        // The gap bounds the silence before the datagram arrives, and the whole deadline bounds
        // the call.
        const auto status = transport_->receive(receiveBuffer_, received, Deadline::earlier(whole, Deadline(gap)));
        if (status != TransportStatus::Ok)
            return status;
        return decode(protocol::ByteView(receiveBuffer_.data(), received), packet);
    }
    if (streamBroken_)
        return TransportStatus::Garbled;
    const Deadline silence = Deadline::earlier(whole, Deadline(gap));
    for (;;) {
        protocol::ByteView packetBytes;
        switch (reassembler_.next(packetBytes)) {
        case protocol::StreamReassembler::Status::Packet:
            // Bytes left over began the next packet just now.
            packetDue_ = Deadline(gap);
            return decode(packetBytes, packet);
        case protocol::StreamReassembler::Status::NeedMore:
            break;
        default:  // bad magic, or a length over the limit: the body is never read
            streamBroken_ = true;
            return TransportStatus::Garbled;
        }
        // With part of a packet buffered, the wait ends at that packet's packetDue_ instead of a
        // fresh gap of silence.
        const bool begun = reassembler_.buffered() > 0;
        std::size_t received = 0;
        const auto status = transport_->receive(reassembler_.space(StreamReadSize), received,
                                                begun ? Deadline::earlier(whole, packetDue_) : silence);
        // A timeout with a partial packet whose gap has run out marks the stream broken. If only
        // the whole deadline ran out, the partial bytes stay buffered for a later call.
        if (status == TransportStatus::Timeout && begun && packetDue_.expired())
            streamBroken_ = true;
        if (status != TransportStatus::Ok)
            return status;
        // The first bytes of a packet start its gap timer.
        if (!begun)
            packetDue_ = Deadline(gap);
        reassembler_.commit(received);
    }
}
