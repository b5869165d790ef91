/*
 * Queues replies for one link and turns them into packets one at a time. push stores a reply and
 * adds its framed size to pendingBytes_. next builds the front entry's packet once it is due. sent
 * counts bytes of that packet and then moves on to the next part or DataRun piece, popping the
 * entry after its last packet.
 */
#include "sim/PendingOutput.h"

#include "sdk/protocol/Commands.h"

#include <algorithm>
#include <cstring>

using namespace protocol;

std::size_t PendingOutput::framedSize(std::size_t dataSize) const
{
    // A packet with 10 data bytes takes StreamPrefixSize + HeaderSize + 10 bytes on a stream and
    // HeaderSize + 10 as a datagram.
    return (framing_ == Framing::Stream ? StreamPrefixSize : 0) + HeaderSize + dataSize;
}

std::size_t PendingOutput::sizeOf(const TerminalResponse& response) const
{
    std::size_t total = 0;
    for (const auto& part : response.parts) {
        if (const auto* packet = std::get_if<Packet>(&part))
            total += framedSize(packet->data.size());
        else if (const auto* run = std::get_if<DataRun>(&part))
            total += run->packetCount() * framedSize(0) + run->size;
    }
    return total;
}

void PendingOutput::skipEmptyParts(Entry& entry)
{
    const auto& parts = entry.response.parts;
    while (entry.part < parts.size()) {
        const auto* run = std::get_if<DataRun>(&parts[entry.part]);
        // Stops at the first part that still has a packet to send: any Packet part, or a DataRun
        // with pieces left. Exhausted or empty runs are passed over.
        if (!run || entry.piece < run->packetCount())
            return;
        ++entry.part;
        entry.piece = 0;
    }
}

void PendingOutput::push(TerminalResponse response, Clock::time_point releaseAt, const sockaddr_in& to)
{
    Entry entry{std::move(response), releaseAt, to};
    skipEmptyParts(entry);
    // A reply with nothing to send is dropped before it touches pendingBytes_.
    if (entry.part == entry.response.parts.size())
        return;
    pendingBytes_ += sizeOf(entry.response);
    entries_.push_back(std::move(entry));
}

std::optional<PendingOutput::Clock::time_point> PendingOutput::releaseAt() const
{
    if (entries_.empty())
        return std::nullopt;
    return entries_.front().releaseAt;
}

OutgoingPacket PendingOutput::build(Entry& entry)
{
    std::uint16_t command = 0;
    std::uint16_t sessionId = 0;
    std::uint16_t replyId = 0;
    OutgoingPacket out;
    const auto& part = entry.response.parts[entry.part];
    if (const auto* packet = std::get_if<Packet>(&part)) {
        command = packet->command;
        sessionId = packet->sessionId;
        replyId = packet->replyId;
        out.body = packet->data;
    } else {
        const DataRun& run = std::get<DataRun>(part);
        command = cmd::Data;
        sessionId = run.sessionId;
        replyId = run.replyId;
        out.body = run.pieceAt(entry.piece);
    }
    if (framing_ == Framing::Stream) {
        std::memcpy(out.head.data(), StreamMagic, sizeof StreamMagic);
        writeU32(out.head.data() + 4, std::uint32_t(HeaderSize + out.body.size()));
        out.headSize = StreamPrefixSize;
    }
    const auto header = packetHeader(command, sessionId, replyId, out.body);
    std::copy(header.begin(), header.end(), out.head.begin() + std::ptrdiff_t(out.headSize));
    // packetsMade counts packets built on every link that shares these faults, so the Nth is
    // counted across clients; one header byte is flipped to spoil the checksum.
    if (faults_->corruptChecksumEvery && ++faults_->packetsMade % faults_->corruptChecksumEvery == 0)
        out.head[out.headSize + 2] ^= 0xFF;
    out.headSize += HeaderSize;
    out.sendSize = out.size();
    out.to = entry.to;

    const std::uint64_t limit = faults_->closeAfterBulkBytes;
    // With limit 1000, 900 bulk bytes already made and a 200-byte packet, a stream sends only 100
    // bytes of it and a datagram sends none.
    if (entry.response.bulk && limit && entry.bulkBytesMade + out.size() > limit) {
        // A stream stops mid-packet; a datagram goes whole or not at all.
        out.sendSize = framing_ == Framing::Stream ? std::size_t(limit - entry.bulkBytesMade) : 0;
    }
    entry.bulkBytesMade += out.size();
    return out;
}

const OutgoingPacket* PendingOutput::next(Clock::time_point now)
{
    if (!current_) {
        // Only the front entry is checked, so a later entry never leaves before it, even when its
        // own release time has passed.
        if (entries_.empty() || entries_.front().releaseAt > now)
            return nullptr;
        current_ = build(entries_.front());
        sentOfCurrent_ = 0;
    }
    return &*current_;
}

bool PendingOutput::sent(std::size_t bytes)
{
    sentOfCurrent_ += bytes;
    pendingBytes_ -= bytes;
    if (!current_ || sentOfCurrent_ < current_->sendSize)
        return false;
    // A packet whose sendSize is below its full size was cut by the bulk-byte fault. Its unsent
    // remainder leaves pendingBytes_ here, and sent reports the session ended.
    const bool cut = current_->sendSize < current_->size();
    pendingBytes_ -= current_->size() - current_->sendSize;
    current_.reset();

    Entry& entry = entries_.front();
    if (std::holds_alternative<DataRun>(entry.response.parts[entry.part]))
        ++entry.piece;
    else
        ++entry.part;
    skipEmptyParts(entry);
    if (cut)
        return true;
    if (entry.part < entry.response.parts.size())
        return false;
    const bool ends = entry.response.then == TerminalResponse::Then::EndSession;
    entries_.pop_front();
    return ends;
}

void PendingOutput::clear()
{
    entries_.clear();
    current_.reset();
    sentOfCurrent_ = 0;
    pendingBytes_ = 0;
}
