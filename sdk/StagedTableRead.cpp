#include "sdk/StagedTableRead.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

namespace cmd = protocol::cmd;

namespace {

// Ranges per request: large on a stream, where bytes flow without loss; on UDP small
// enough that a lost datagram costs one short range.
constexpr std::uint32_t kStreamRange = 64 * 1024;
constexpr std::uint32_t kUdpRange = 16 * 1024;
// A range that lost a datagram is asked for again in halves, down to this size.
constexpr std::uint32_t kSmallestRange = 1024;
// Requests kept in flight, so the terminal never idles waiting for the next one.
constexpr std::size_t kWindow = 4;
// Losses without a whole range in between before the transfer is given up.
constexpr int kLossesInARow = 16;

// One CMD_DATA_RDY request in flight: PREPARE_DATA(size), CMD_DATA packets, CMD_ACK_OK,
// all carrying its reply id (§13.2).
struct Range {
    std::uint32_t offset;
    std::uint32_t size;
    std::uint16_t replyId = 0;
    std::uint32_t received = 0;
};

class RangeReader {
public:
    RangeReader(TerminalSession& session, protocol::Bytes& table) : session_(session), table_(table) {}

    void read()
    {
        const auto total = std::uint32_t(table_.size());
        const std::uint32_t rangeSize = session_.isDatagram() ? kUdpRange : kStreamRange;
        std::uint32_t requested = 0;
        Deadline progress(session_.timings().betweenPackets);
        while (requested < total || !inFlight_.empty()) {
            while (inFlight_.size() < kWindow && requested < total) {
                const std::uint32_t size = std::min(rangeSize, total - requested);
                ask({requested, size});
                requested += size;
            }
            auto packet = session_.nextPacket(silenceBeforeRetry());
            if (!packet) {
                // On UDP a short silence means a lost request or reply; on a stream, and
                // once the terminal stays silent, it is the end.
                if (!session_.isDatagram() || progress.expired())
                    throw TerminalFailure{sdkerror::Timeout};
                retryAll();
                continue;
            }
            const auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                                            [&](const Range& r) { return r.replyId == packet->replyId; });
            if (found == inFlight_.end()) {
                // From an abandoned attempt; a peer sending only such packets is silent.
                if (progress.expired())
                    throw TerminalFailure{sdkerror::Timeout};
                continue;
            }
            progress = Deadline(session_.timings().betweenPackets);
            take(*packet, found);
        }
    }

private:
    std::chrono::milliseconds silenceBeforeRetry() const
    {
        return session_.isDatagram() ? session_.timings().firstResend * 4 : session_.timings().betweenPackets;
    }

    void ask(Range range)
    {
        range.received = 0;
        range.replyId = session_.sendRequest(cmd::DataRdy, protocol::encodeReadRange({range.offset, range.size}));
        inFlight_.push_back(range);
    }

    void take(protocol::Packet& packet, std::vector<Range>::iterator range)
    {
        switch (packet.command) {
        case cmd::PrepareData:
            if (protocol::parsePrepareData(packet.data) != range->size)
                throw TerminalFailure{sdkerror::MalformedReply};
            return;
        case cmd::Data:
            if (packet.data.size() > range->size - range->received)
                return lost(range);
            std::memcpy(table_.data() + range->offset + range->received, packet.data.data(), packet.data.size());
            range->received += std::uint32_t(packet.data.size());
            // Complete with its last byte: the closing ACK adds nothing and is passed over.
            if (range->received == range->size) {
                inFlight_.erase(range);
                losses_ = 0;
            }
            return;
        case cmd::AckOk:
            return lost(range);  // the ACK came before all the bytes
        default:
            acceptedData(std::move(packet));  // throws the terminal's refusal code, or -4
            throw TerminalFailure{sdkerror::MalformedReply};
        }
    }

    // On a stream nothing goes missing, so a short or long range is a garbled reply. On UDP
    // the range is asked for again, in halves while it is large.
    void lost(std::vector<Range>::iterator range)
    {
        if (!session_.isDatagram())
            throw TerminalFailure{sdkerror::MalformedReply};
        if (++losses_ == kLossesInARow)
            throw TerminalFailure{sdkerror::TransportError};
        const Range again = *range;
        inFlight_.erase(range);
        if (again.size <= kSmallestRange) {
            ask(again);
            return;
        }
        const std::uint32_t half = again.size / 2;
        ask({again.offset, half});
        ask({again.offset + half, again.size - half});
    }

    void retryAll()
    {
        const auto waiting = inFlight_;
        inFlight_.clear();
        for (const Range& range : waiting)
            ask(range);
        if (++losses_ == kLossesInARow)
            throw TerminalFailure{sdkerror::Timeout};
    }

    TerminalSession& session_;
    protocol::Bytes& table_;
    std::vector<Range> inFlight_;
    int losses_ = 0;
};

} // namespace

protocol::Bytes readStagedTable(TerminalSession& session, protocol::ByteView selector)
{
    protocol::Packet reply = session.exchange(cmd::DataWrrq, selector);
    // A small table comes at once as CMD_DATA.
    if (reply.command == cmd::Data)
        return std::move(reply.data);
    const auto size = protocol::parseDataStat(acceptedData(std::move(reply)));
    if (!size || *size > kMaxStagedTableSize)
        throw TerminalFailure{sdkerror::MalformedReply};
    protocol::Bytes table(*size);
    RangeReader(session, table).read();
    return table;
}
