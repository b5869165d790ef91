#include "sdk/BulkReply.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

namespace cmd = protocol::cmd;

namespace {

// On a datagram link a short silence means a lost packet; a stream loses nothing, so only
// the silence that ends a transfer counts there.
std::chrono::milliseconds silenceOf(const TerminalSession& session)
{
    return session.isDatagram() ? session.timings().firstResend * 4 : session.timings().betweenPackets;
}

// A log of tens of megabytes takes a page fault every 4 KiB as it fills, which costs more
// than its bytes do; huge pages take one every 2 MiB. Only advice: the kernel may decline.
void adviseHugePages(const protocol::Bytes& buffer)
{
    constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + buffer.capacity()) & ~(HugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Makes room for `bytes` more, doubling as a vector does but never past the whole download,
// and jumping to it once an eighth has come: a size the terminal merely announced costs
// nothing until bytes back it, and the bytes are copied to a larger buffer little more than
// once.
void makeRoom(protocol::Bytes& into, std::size_t bytes, std::uint64_t whole)
{
    const std::size_t needed = into.size() + bytes;
    if (needed <= into.capacity())
        return;
    std::size_t room = std::max(needed, into.capacity() * 2);
    if (room * 8 > whole)
        room = std::max<std::size_t>(needed, std::size_t(whole));
    into.reserve(room);
    adviseHugePages(into);
}

} // namespace

BulkEnd receiveBulk(TerminalSession& session, std::uint16_t replyId, std::optional<std::uint32_t> asked,
                    protocol::Bytes& into, DownloadWatch& watch)
{
    const bool datagram = session.isDatagram();
    const auto silence = silenceOf(session);
    const auto lost = [&](std::int32_t streamError) {
        if (!datagram)
            throw TerminalFailure{streamError};
        return BulkEnd::Lost;
    };
    const std::size_t start = into.size();
    std::optional<std::uint32_t> size = asked;
    // Packets of earlier requests do not count as being heard from.
    Deadline heard(silence);
    for (;;) {
        if (size && into.size() - start == *size)
            return BulkEnd::Complete;
        auto packet = session.nextPacket(Deadline::earlier(heard, watch.stalledAt()), silence);
        if (!packet) {
            if (watch.stalledAt().expired())
                throw TerminalFailure{sdkerror::Timeout};
            return lost(sdkerror::Timeout);
        }
        if (packet->replyId != replyId)
            continue;
        heard = Deadline(silence);
        switch (packet->command) {
        case cmd::PrepareData: {
            const auto announced = protocol::parsePrepareData(packet->data);
            if (!announced || *announced > MaxTableSize || (size && *announced != *size))
                throw TerminalFailure{sdkerror::MalformedReply};
            if (!asked)
                watch.expect(*announced);
            size = announced;
            watch.received(packet->data.size(), into.size());
            break;
        }
        case cmd::Data:
            if (!size) {
                watch.expect(packet->data.size());
                into.insert(into.end(), packet->data.begin(), packet->data.end());
                watch.received(packet->data.size(), into.size());
                return BulkEnd::Complete;
            }
            if (packet->data.size() > *size - (into.size() - start))
                return lost(sdkerror::MalformedReply);
            makeRoom(into, packet->data.size(), watch.expected());
            into.insert(into.end(), packet->data.begin(), packet->data.end());
            watch.received(packet->data.size(), into.size());
            break;
        case cmd::AckOk:
            return lost(sdkerror::MalformedReply);  // the answer ended before its last byte
        default:
            acceptedData(std::move(*packet));  // throws the terminal's refusal code, or -4
            throw TerminalFailure{sdkerror::MalformedReply};
        }
    }
}
