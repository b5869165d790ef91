#include "sdk/StagedTableRead.h"

#include <algorithm>

#include "sdk/BulkReply.h"
#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

namespace cmd = protocol::cmd;

namespace {

// Range sizes: large on a stream, where bytes flow without loss; on UDP small enough that
// a lost datagram costs one short range.
constexpr std::uint32_t kStreamRange = 64 * 1024;
constexpr std::uint32_t kUdpRange = 16 * 1024;
// After a loss the range is halved, down to this size, and grows back as ranges arrive whole.
constexpr std::uint32_t kSmallestRange = 1024;
// Losses without a whole range in between before the transfer is given up.
constexpr int kLossesInARow = 16;

// One CMD_DATA_RDY range at a time, each answered in full before the next is asked for:
// a terminal's single command loop may drop or mix requests that overlap.
void readRanges(TerminalSession& session, std::uint32_t total, protocol::Bytes& table)
{
    const std::uint32_t largest = session.isDatagram() ? kUdpRange : kStreamRange;
    std::uint32_t rangeSize = largest;
    int losses = 0;
    while (table.size() < total) {
        const auto offset = std::uint32_t(table.size());
        const std::uint32_t size = std::min(rangeSize, total - offset);
        const std::uint16_t replyId = session.sendRequest(cmd::DataRdy, protocol::encodeReadRange({offset, size}));
        if (receiveBulk(session, replyId, size, table) == BulkEnd::Complete) {
            losses = 0;
            rangeSize = std::min(largest, rangeSize * 2);
            continue;
        }
        table.resize(offset);
        if (++losses == kLossesInARow)
            throw TerminalFailure{sdkerror::Timeout};
        rangeSize = std::max(kSmallestRange, size / 2);
    }
}

} // namespace

std::optional<protocol::Bytes> readStagedTable(TerminalSession& session, protocol::ByteView selector)
{
    protocol::Packet reply = session.exchange(cmd::DataWrrq, selector);
    // A small table comes at once as CMD_DATA.
    if (reply.command == cmd::Data)
        return std::move(reply.data);
    if (reply.command == cmd::AckError || reply.command == cmd::AckUnknown)
        return std::nullopt;
    const auto size = protocol::parseDataStat(acceptedData(std::move(reply)));
    if (!size || *size > kMaxTableSize)
        throw TerminalFailure{sdkerror::MalformedReply};
    protocol::Bytes table;
    table.reserve(*size);
    readRanges(session, *size, table);
    return table;
}
