#include "sdk/protocol/StreamFraming.h"

#include <algorithm>

namespace protocol {

namespace {

void appendPrefix(Bytes& out, std::size_t packetSize)
{
    out.insert(out.end(), std::begin(kStreamMagic), std::end(kStreamMagic));
    appendU32(out, std::uint32_t(packetSize));
}

} // namespace

void appendStreamFrame(Bytes& out, const Packet& packet)
{
    out.reserve(out.size() + kStreamPrefixSize + kHeaderSize + packet.data.size());
    appendPrefix(out, kHeaderSize + packet.data.size());
    appendPacket(out, packet);
}

Bytes frameForStream(ByteView packetBytes)
{
    Bytes out;
    out.reserve(kStreamPrefixSize + packetBytes.size());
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
    if (error_ != Status::NeedMore)
        return;
    // Drop what was handed out before growing, so a long stream does not pile up.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

StreamReassembler::Status StreamReassembler::next(Bytes& packetBytes)
{
    if (error_ != Status::NeedMore)
        return error_;
    const ByteView pending(buffer_.data() + start_, buffer_.size() - start_);
    const std::size_t magicSeen = std::min<std::size_t>(pending.size(), 4);
    if (!std::equal(pending.begin(), pending.begin() + std::ptrdiff_t(magicSeen), kStreamMagic))
        return error_ = Status::BadMagic;
    if (pending.size() < kStreamPrefixSize)
        return Status::NeedMore;
    const std::uint32_t length = readU32(pending, 4);
    if (length > maxPacketSize_)
        return error_ = Status::TooLong;
    if (pending.size() - kStreamPrefixSize < length)
        return Status::NeedMore;
    packetBytes.assign(pending.begin() + kStreamPrefixSize,
                       pending.begin() + std::ptrdiff_t(kStreamPrefixSize + length));
    start_ += kStreamPrefixSize + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Status::Packet;
}

void StreamReassembler::reset()
{
    buffer_.clear();
    start_ = 0;
    error_ = Status::NeedMore;
}

} // namespace protocol
