/*
 * Frames packets for a byte stream and reassembles them. The encoders put the magic and a u32
 * length ahead of the packet bytes. StreamReassembler keeps received bytes in one buffer, with
 * [start_, end_) not yet handed out. Callers either feed() a copy or fill space() and then
 * commit() the count; next() checks the prefix, hands out a view into the buffer and advances
 * start_. Once next() reports BadMagic or TooLong, error_ keeps that status and commit() and
 * next() do nothing more until reset().
 */
#include "sdk/protocol/StreamFraming.h"

#include <algorithm>

namespace protocol {

namespace {

void appendPrefix(Bytes& out, std::size_t packetSize)
{
    out.insert(out.end(), std::begin(StreamMagic), std::end(StreamMagic));
    // The length counts the header and data, not the 8-byte prefix.
    appendU32(out, std::uint32_t(packetSize));
}

} // namespace

void appendStreamFrame(Bytes& out, const Packet& packet)
{
    out.reserve(out.size() + StreamPrefixSize + HeaderSize + packet.data.size());
    appendPrefix(out, HeaderSize + packet.data.size());
    appendPacket(out, packet);
}

Bytes frameForStream(ByteView packetBytes)
{
    Bytes out;
    out.reserve(StreamPrefixSize + packetBytes.size());
    appendPrefix(out, packetBytes.size());
    out.insert(out.end(), packetBytes.begin(), packetBytes.end());
    return out;
}

StreamReassembler::StreamReassembler(std::size_t maxPacketSize)
    : maxPacketSize_(maxPacketSize)
{
}

void StreamReassembler::feed(ByteView bytes)
{
    std::copy(bytes.begin(), bytes.end(), space(bytes.size()).begin());
    commit(bytes.size());
}

std::span<std::uint8_t> StreamReassembler::space(std::size_t size)
{
    // Drop what was handed out before growing, so a long stream does not pile up; what is
    // left is the start of one packet.
    if (start_ > 0 && (start_ >= end_ / 2 || end_ + size > buffer_.size())) {
        // Compacts by moving the unconsumed bytes to the front. This happens when the consumed
        // part is at least half of what was received, or when the new room would not fit. Example:
        // start_ 600 and end_ 1000 leaves 400 bytes at offset 0.
        std::copy(buffer_.begin() + std::ptrdiff_t(start_), buffer_.begin() + std::ptrdiff_t(end_), buffer_.begin());
        end_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() < end_ + size)
        buffer_.resize(end_ + size);
    return {buffer_.data() + end_, size};
}

void StreamReassembler::commit(std::size_t size)
{
    // After an error, committed bytes are dropped. The count is clamped to the room, so end_ never
    // passes the buffer's size.
    if (error_ == Status::NeedMore)
        end_ += std::min(size, buffer_.size() - end_);
}

StreamReassembler::Status StreamReassembler::next(Bytes& packetBytes)
{
    ByteView view;
    const Status status = next(view);
    if (status == Status::Packet)
        packetBytes.assign(view.begin(), view.end());
    return status;
}

StreamReassembler::Status StreamReassembler::next(ByteView& packetBytes)
{
    if (error_ != Status::NeedMore)
        return error_;
    const ByteView pending(buffer_.data() + start_, end_ - start_);
    // The magic is compared on however many prefix bytes have arrived, so a wrong first byte is
    // reported without waiting for all eight.
    const std::size_t magicSeen = std::min<std::size_t>(pending.size(), 4);
    if (!std::equal(pending.begin(), pending.begin() + std::ptrdiff_t(magicSeen), StreamMagic))
        return error_ = Status::BadMagic;
    if (pending.size() < StreamPrefixSize)
        return Status::NeedMore;
    const std::uint32_t length = readU32(pending, 4);
    if (length > maxPacketSize_)
        return error_ = Status::TooLong;
    // The subtraction cannot wrap, because pending holds at least 8 bytes here.
    if (pending.size() - StreamPrefixSize < length)
        return Status::NeedMore;
    packetBytes = pending.subspan(StreamPrefixSize, length);
    // The returned view still points into buffer_, and the next space() may move or reallocate it.
    start_ += StreamPrefixSize + length;
    return Status::Packet;
}

void StreamReassembler::reset()
{
    buffer_.clear();
    start_ = 0;
    end_ = 0;
    error_ = Status::NeedMore;
}

} // namespace protocol
