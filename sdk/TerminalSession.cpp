/*
 * Runs one request-and-reply session with a terminal over a PacketChannel and turns every link or
 * protocol failure into a thrown TerminalFailure that carries an sdkerror number or the terminal's
 * own reply code. tryExchange is the core path: it stamps a request with the session id and the
 * next reply id, sends it, and waits in awaitReply for the packet with that id, resending on
 * datagram links. exchange and request add the operation budget and reply checking on top of it.
 * The lost_ flag is shared state: fail, close and a broken stream set it, a successful open clears
 * it, and every sending path checks it first. connect must follow open, since it resets both ids
 * and takes the session id from the CMD_CONNECT reply.
 */
#include "sdk/TerminalSession.h"

#include <algorithm>

#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/OptionText.h"

using protocol::Bytes;
using protocol::ByteView;
using protocol::Packet;
namespace cmd = protocol::cmd;

namespace {

// A reply by which the terminal answered but declined; acceptedData passes such a code through as
// the error number instead of -4.
bool isRefusal(std::uint16_t command)
{
    return (command > cmd::AckOk && command <= cmd::AckUnauth && command != cmd::AckData)
        || command >= 65531;  // CMD_ACK_ERROR_DATA ... CMD_ACK_UNKNOWN (§7.2)
}

} // namespace

// Garbled and BadChecksum both count as a malformed reply; Refused, Closed and Failed all count as
// a transport error.
std::int32_t errorNumberOf(TransportStatus status)
{
    switch (status) {
    case TransportStatus::Ok: return 0;
    case TransportStatus::Timeout: return sdkerror::Timeout;
    case TransportStatus::NoSuchPort: return sdkerror::NoSuchSerialPort;
    case TransportStatus::PermissionDenied: return sdkerror::SerialPermissionDenied;
    case TransportStatus::BadEndpoint: return sdkerror::InvalidArgument;
    case TransportStatus::Garbled:
    case TransportStatus::BadChecksum: return sdkerror::MalformedReply;
    case TransportStatus::Refused:
    case TransportStatus::Closed:
    case TransportStatus::Failed: return sdkerror::TransportError;
    case TransportStatus::Cancelled: return sdkerror::Cancelled;
    }
    // Reached only for a status value outside the listed enumerators, which counts as a transport
    // error.
    return sdkerror::TransportError;
}

// Moves out the data of an AckOk or AckData reply; for any other command it throws, giving a
// refusal such as 2001 as 2001 itself and anything else as -4.
Bytes acceptedData(Packet&& reply)
{
    if (reply.command == cmd::AckOk || reply.command == cmd::AckData)
        return std::move(reply.data);
    throw TerminalFailure{isRefusal(reply.command) ? std::int32_t(reply.command) : sdkerror::MalformedReply};
}

// lost_ starts true, so every request fails with -1 until open succeeds.
TerminalSession::TerminalSession(std::unique_ptr<PacketChannel> channel, const SessionTimings& timings)
    : channel_(std::move(channel)), timings_(timings)
{
}

TransportStatus TerminalSession::open(const Deadline& deadline)
{
    const auto status = channel_->open(deadline);
    // A failed open leaves the session lost, so later requests fail with -1 rather than reaching
    // the channel.
    lost_ = status != TransportStatus::Ok;
    return status;
}

// With connectionLost the session is marked lost and the channel closed before the throw, so every
// later request fails with NotConnected until reopen.
void TerminalSession::fail(std::int32_t code, bool connectionLost)
{
    if (connectionLost) {
        lost_ = true;
        channel_->close();
    }
    throw TerminalFailure{code};
}

void TerminalSession::connect()
{
    // Ids restart for each session; CMD_CONNECT itself goes out with session id 0 because the
    // terminal hands out the id in its reply.
    sessionId_ = 0;
    nextReplyId_ = 0;
    Packet reply = exchange(cmd::Connect);
    // The session id holds even in a comm-key refusal; a key would be sent in it.
    sessionId_ = reply.sessionId;
    // Checked only after the id is kept, so a refusal still throws its reply code while the
    // session id stays set.
    acceptedData(std::move(reply));
    // Judged by sign: a terminal refusal (a positive reply code) is ignored, while a negative
    // number such as a timeout or a lost link still throws.
    try {
        request(cmd::OptionsWrq, protocol::encodeOptionPair("SDKBuild", "1"));
    } catch (const TerminalFailure& failure) {
        // A terminal without the option still serves the session.
        if (failure.code < 0)
            throw;
    }
}

void TerminalSession::reopen(const Deadline& deadline)
{
    // A failed open throws without closing; open has already marked the session lost.
    if (const auto status = open(deadline); status != TransportStatus::Ok)
        fail(errorNumberOf(status));
    // The reopen deadline becomes the operation budget, so every request made by connect is
    // bounded by it.
    beginOperation(deadline);
    try {
        connect();
    } catch (const TerminalFailure& failure) {
        fail(failure.code, true);  // half a session is none
    }
}

void TerminalSession::end(const Deadline& whole)
{
    // Exit is only tried on a live session; its failure is swallowed and the channel closed
    // regardless, which keeps end from throwing.
    if (!lost_) {
        try {
            tryExchange(cmd::Exit, {}, Deadline::earlier(whole, Deadline(timings_.goodbye)));
        } catch (const TerminalFailure&) {
            // Leaving anyway.
        }
    }
    close();
}

void TerminalSession::close()
{
    lost_ = true;
    channel_->close();
}

void TerminalSession::send(const Packet& packet, const Deadline& deadline)
{
    const auto status = channel_->send(packet, deadline);
    // A send timeout throws -3 but keeps the session usable; any other send failure counts as a
    // lost connection.
    if (status == TransportStatus::Timeout)
        fail(sdkerror::Timeout);
    if (status != TransportStatus::Ok)
        fail(errorNumberOf(status), true);
}

std::optional<Packet> TerminalSession::awaitReply(std::optional<std::uint16_t> replyId, const Deadline& whole,
                                                  std::chrono::milliseconds gap)
{
    if (lost_)
        fail(sdkerror::NotConnected);
    for (;;) {
        Packet packet;
        const auto status = channel_->receive(packet, whole, gap);
        switch (status) {
        case TransportStatus::Ok:
            // A late answer to an earlier request (a UDP resend, a timed-out range) or a
            // realtime event: not the reply being waited for.
            if (replyId && packet.replyId != *replyId)
                continue;
            return packet;
        case TransportStatus::Timeout:
            // A packet left half-way leaves no boundary to read the next one from.
            if (channel_->streamBroken()) {
                lost_ = true;
                channel_->close();
            }
            // Plain silence gives nothing; callers decide what it means, as exchange throws -3 and
            // tryExchange resends on UDP.
            return std::nullopt;
        case TransportStatus::Cancelled:
            // fail never returns, so no case falls through into the next one.
            fail(sdkerror::Cancelled);
        case TransportStatus::Garbled:
        case TransportStatus::BadChecksum:
            // A damaged datagram is as good as a lost one: the resend brings it again.
            if (channel_->isDatagram())
                continue;
            // On a stream the connection is dropped only when streamBroken reports it; otherwise
            // the bad packet throws -4 and the session stays open.
            fail(sdkerror::MalformedReply, channel_->streamBroken());
        default:
            fail(errorNumberOf(status), true);
        }
    }
}

std::optional<Packet> TerminalSession::tryExchange(std::uint16_t command, ByteView data, const Deadline& whole)
{
    if (lost_)
        fail(sdkerror::NotConnected);
    // The reply id goes up with every request and wraps at 65536, so only this request's reply
    // carries the awaited id.
    const Packet request{command, sessionId_, nextReplyId_++, Bytes(data.begin(), data.end())};
    send(request, whole);
    if (!channel_->isDatagram())
        return awaitReply(request.replyId, whole, timings_.reply);
    // UDP: the identical request again on silence, each time waiting twice as long.
    auto wait = timings_.firstResend;
    for (;;) {
        // With the default timings the waits are 250, 500, 1000, 2000 and 4000 ms, then 5000 ms
        // each (capped at reply), every one also cut short by whole; each resend keeps the same
        // reply id, so an answer to any copy is accepted.
        auto reply = awaitReply(request.replyId, Deadline::earlier(whole, Deadline(wait)), timings_.reply);
        if (reply || whole.expired())
            return reply;
        send(request, whole);
        wait = std::min(wait * 2, timings_.reply);
    }
}

Packet TerminalSession::exchange(std::uint16_t command, ByteView data)
{
    // Bounded by whichever ends first, the operation budget from beginOperation or one reply time;
    // before any beginOperation the budget never ends.
    auto reply = tryExchange(command, data, Deadline::earlier(operation_, Deadline(timings_.reply)));
    if (!reply)
        fail(sdkerror::Timeout);
    return std::move(*reply);
}

Bytes TerminalSession::request(std::uint16_t command, ByteView data)
{
    return acceptedData(exchange(command, data));
}

// Only the send is bounded, by betweenPackets; the caller gathers the reply packets with
// nextPacket and matches the returned id itself.
std::uint16_t TerminalSession::sendRequest(std::uint16_t command, ByteView data)
{
    if (lost_)
        fail(sdkerror::NotConnected);
    const Packet request{command, sessionId_, nextReplyId_++, Bytes(data.begin(), data.end())};
    send(request, Deadline(timings_.betweenPackets));
    return request.replyId;
}

// No reply id is given, so packets answering earlier requests come through too and the caller must
// sort them out.
std::optional<Packet> TerminalSession::nextPacket(const Deadline& whole, std::chrono::milliseconds gap)
{
    return awaitReply(std::nullopt, whole, gap);
}
