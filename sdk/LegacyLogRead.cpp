#include "sdk/LegacyLogRead.h"

#include "sdk/BulkReply.h"
#include "sdk/TerminalFailure.h"
#include "sdk/protocol/Commands.h"

namespace {

// The legacy read cannot ask for the part that went missing, only for all of it again.
constexpr int Attempts = 3;

} // namespace

protocol::Bytes readLegacyLog(TerminalSession& session, DownloadWatch& watch)
{
    protocol::Bytes table;
    for (int attempt = 1;; ++attempt) {
        const std::uint16_t replyId = session.sendRequest(protocol::cmd::AttLogRrq, {});
        if (receiveBulk(session, replyId, std::nullopt, table, watch) == BulkEnd::Complete)
            return table;
        table.clear();
        if (attempt == Attempts)
            throw TerminalFailure{sdkerror::Timeout};
    }
}
