#include "sdk/BulkReply.h"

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

} // namespace

BulkEnd receiveBulk(TerminalSession& session, std::uint16_t replyId, std::optional<std::uint32_t> asked,
                    protocol::Bytes& into)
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
        auto packet = session.nextPacket(heard, silence);
        if (!packet)
            return lost(sdkerror::Timeout);
        if (packet->replyId != replyId)
            continue;
        heard = Deadline(silence);
        switch (packet->command) {
        case cmd::PrepareData: {
            const auto announced = protocol::parsePrepareData(packet->data);
            if (!announced || *announced > kMaxTableSize || (size && *announced != *size))
                throw TerminalFailure{sdkerror::MalformedReply};
            size = announced;
            break;
        }
        case cmd::Data:
            if (!size) {
                into.insert(into.end(), packet->data.begin(), packet->data.end());
                return BulkEnd::Complete;
            }
            if (packet->data.size() > *size - (into.size() - start))
                return lost(sdkerror::MalformedReply);
            into.insert(into.end(), packet->data.begin(), packet->data.end());
            break;
        case cmd::AckOk:
            return lost(sdkerror::MalformedReply);  // the answer ended before its last byte
        default:
            acceptedData(std::move(*packet));  // throws the terminal's refusal code, or -4
            throw TerminalFailure{sdkerror::MalformedReply};
        }
    }
}
