#include "sdk/StagedTableRead.h"

#include <algorithm>

#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

namespace {

// Ranges per request: large on a stream, where the bytes flow without loss; on UDP small
// enough that a lost datagram costs one short range, and smaller still while losses go on.
constexpr std::uint32_t kStreamRange = 64 * 1024;
constexpr std::uint32_t kLargestUdpRange = 16 * 1024;
constexpr std::uint32_t kSmallestUdpRange = 1024;
// Ranges lost one after another before the transfer is given up.
constexpr int kLossesInARow = 16;

} // namespace

protocol::Bytes readStagedTable(TerminalSession& session, protocol::ByteView selector)
{
    protocol::Packet reply = session.exchange(protocol::cmd::DataWrrq, selector);
    // A small table comes at once as CMD_DATA.
    if (reply.command == protocol::cmd::Data)
        return std::move(reply.data);
    const auto size = protocol::parseDataStat(acceptedData(std::move(reply)));
    if (!size || *size > kMaxStagedTableSize)
        throw TerminalFailure{sdkerror::MalformedReply};

    protocol::Bytes table;
    table.reserve(*size);
    std::uint32_t range = session.isDatagram() ? kLargestUdpRange : kStreamRange;
    int losses = 0;
    while (table.size() < *size) {
        const auto offset = std::uint32_t(table.size());
        const std::uint32_t length = std::min(range, *size - offset);
        if (session.readStagedRange(offset, length, table)) {
            losses = 0;
            if (session.isDatagram())
                range = std::min(range * 2, kLargestUdpRange);
            continue;
        }
        if (++losses == kLossesInARow)
            throw TerminalFailure{sdkerror::TransportError};
        range = std::max(range / 2, kSmallestUdpRange);
    }
    return table;
}
