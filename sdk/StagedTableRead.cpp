#include "sdk/StagedTableRead.h"

#include <algorithm>

#include "sdk/BulkReply.h"
#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

namespace cmd = protocol::cmd;

namespace {

// After a loss the range is halved, down to this size, and grows back as ranges arrive whole.
constexpr std::uint32_t SmallestRange = 1024;
// Losses without a whole range in between before the transfer is given up.
constexpr int LossesInARow = 16;

// One CMD_DATA_RDY range at a time, each answered in full before the next is asked for:
// a terminal's single command loop may drop or mix requests that overlap.
void readRanges(TerminalSession& session, std::uint32_t total, protocol::Bytes& table, DownloadWatch& watch)
{
    const std::uint32_t largest =
        largestRange(session.isDatagram(), session.bytesPerSecond(), session.timings().betweenPackets);
    std::uint32_t rangeSize = largest;
    int losses = 0;
    while (table.size() < total) {
        const auto offset = std::uint32_t(table.size());
        const std::uint32_t size = std::min(rangeSize, total - offset);
        const std::uint16_t replyId = session.sendRequest(cmd::DataRdy, protocol::encodeReadRange({offset, size}));
        if (receiveBulk(session, replyId, size, table, watch) == BulkEnd::Complete) {
            losses = 0;
            rangeSize = std::min(largest, rangeSize * 2);
            continue;
        }
        table.resize(offset);
        if (++losses == LossesInARow)
            throw TerminalFailure{sdkerror::Timeout};
        rangeSize = std::max(std::min(SmallestRange, largest), size / 2);
    }
}

} // namespace

std::uint32_t largestRange(bool datagram, std::uint32_t bytesPerSecond, std::chrono::milliseconds silence)
{
    // Large on a stream, where bytes flow without loss; on UDP small enough that a lost
    // datagram costs one short range.
    const std::uint32_t largest = datagram ? 16 * 1024 : 64 * 1024;
    if (bytesPerSecond == 0)
        return largest;
    // A terminal may send a range as one packet, which must be whole within the silence
    // deadline: on a slow line a range takes half of it at most.
    const std::uint64_t carried = std::uint64_t(bytesPerSecond) * std::uint64_t(silence.count()) / 2000;
    return std::uint32_t(std::clamp<std::uint64_t>(carried, 64, largest));
}

std::optional<protocol::Bytes> readStagedTable(TerminalSession& session, protocol::ByteView selector,
                                               DownloadWatch& watch)
{
    protocol::Packet reply = session.exchange(cmd::DataWrrq, selector);
    // A small table comes at once as CMD_DATA.
    if (reply.command == cmd::Data) {
        watch.expect(reply.data.size());
        watch.received(reply.data.size(), reply.data.size());
        return std::move(reply.data);
    }
    if (reply.command == cmd::AckError || reply.command == cmd::AckUnknown)
        return std::nullopt;
    const auto size = protocol::parseDataStat(acceptedData(std::move(reply)));
    if (!size || *size > MaxTableSize)
        throw TerminalFailure{sdkerror::MalformedReply};
    watch.expect(*size);
    protocol::Bytes table;
    readRanges(session, *size, table, watch);
    return table;
}
