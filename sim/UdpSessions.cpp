/*
 * Serves the simulated terminal over one UDP socket. receive reads a bounded batch of datagrams,
 * and onDatagram decodes each one and routes it either to the sender's session or to the shared
 * strangers_ queue. A session is opened by CONNECT, and the oldest is evicted once MaxUdpPeers is
 * reached. The terminal's reply is queued with the configured delay. flush drains the queues one
 * datagram per queue per round and erases a session once its last reply has gone; nextRelease
 * tells the caller when the next delayed reply falls due.
 */
#include "sim/UdpSessions.h"

#include "sim/ServerLimits.h"
#include "sdk/protocol/Commands.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

using namespace protocol;

UdpSessions::UdpSessions(int fd, SimulatedTerminal& terminal, OutputFaults& faults, const SimConfig& config)
    : fd_(fd), terminal_(terminal), faults_(faults), config_(config), strangers_(Framing::Datagram, faults)
{
}

bool UdpSessions::receive(Clock::time_point now, bool refusing)
{
    // Large enough for any UDP datagram, so recvfrom never truncates one.
    std::uint8_t buffer[65536];
    // A bounded batch, so a flood of datagrams cannot keep the loop from the other links.
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        // A failed read, such as nothing more waiting, ends the batch.
        if (n < 0)
            return false;
        // While refusing, datagrams are still read, so they are drained and dropped rather than
        // answered later.
        if (!refusing && onDatagram(from, ByteView(buffer, std::size_t(n)), now))
            return true;
    }
    return false;
}

UdpSessions::Session& UdpSessions::open(const Key& key, Clock::time_point now)
{
    // The session with the oldest lastHeard makes room, so the map never exceeds MaxUdpPeers. open
    // is only reached for a key not yet in the map.
    if (sessions_.size() >= MaxUdpPeers) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->second->lastHeard < oldest->second->lastHeard)
                oldest = it;
        sessions_.erase(oldest);
    }
    return *(sessions_[key] = std::make_unique<Session>(faults_, now));
}

bool UdpSessions::onDatagram(const sockaddr_in& from, ByteView bytes, Clock::time_point now)
{
    const DecodeResult decoded = decodePacket(bytes, ChecksumCheck::Lenient);
    if (decoded.status != DecodeStatus::Ok)
        return false;
    const Packet& request = decoded.packet;
    const auto releaseAt = now + config_.replyDelay;
    // Address and port stay in network byte order; they only need to tell senders apart.
    const Key key{from.sin_addr.s_addr, from.sin_port};
    const auto found = sessions_.find(key);
    if (found == sessions_.end() && request.command != cmd::Connect) {
        // Outside a session the terminal only refuses, with a packet no larger than the
        // request; too many refusals in the queue and the rest go unanswered.
        if (strangers_.pendingBytes() < MaxPendingOutput) {
            ClientSession none;
            // An empty ClientSession stands for the unconnected client. The refusal is queued with
            // the sender's address, and nothing about the sender is kept.
            strangers_.push(terminal_.handle(none, request, LinkKind::Datagram), releaseAt, from);
        }
        return false;
    }
    Session& session = found != sessions_.end() ? *found->second : open(key, now);
    session.lastHeard = now;
    // While its replies pile up (or after its goodbye), the client's requests are dropped:
    // it will ask again.
    if (session.ending || session.out.pendingBytes() >= MaxPendingOutput)
        return false;
    const auto asked = std::make_pair(request.command, request.replyId);
    // The same command and reply id within the retry window re-queues the kept reply, so the
    // terminal does not carry the request out a second time.
    if (session.lastRequest == asked && session.lastReply && now - session.lastReplyAt < UdpRetryWindow) {
        session.out.push(*session.lastReply, releaseAt, from);
        return false;
    }
    TerminalResponse response = terminal_.handle(session.client, request, LinkKind::Datagram);
    // A restart returns at once, with nothing queued.
    if (response.then == TerminalResponse::Then::Restart)
        return true;
    // No reply: lastRequest keeps its old value, so a later retry still matches the previous
    // answered request.
    if (response.parts.empty())
        return false;
    session.lastRequest = asked;
    // A bulk reply is not kept, so a retry of it is handled afresh rather than matched to an older
    // reply.
    session.lastReply.reset();
    if (!response.bulk) {
        session.lastReply = response;
        session.lastReplyAt = now;
    }
    // Once ending, the session takes no more requests; flush erases it when the queue reports its
    // last packet sent.
    session.ending = response.then == TerminalResponse::Then::EndSession;
    session.out.push(std::move(response), releaseAt, from);
    return false;
}

bool UdpSessions::sendNext(PendingOutput& out, Clock::time_point now, bool& sentOne, bool& ends)
{
    // Nothing due counts as success, so flush moves on to the next queue.
    const OutgoingPacket* packet = out.next(now);
    if (!packet)
        return true;
    sentOne = true;
    if (packet->sendSize == 0) {  // cut by --close-after-bulk-bytes
        // Marked sent with no bytes, so the queue advances past it.
        ends = out.sent(0);
        return true;
    }
    ++datagramsOut_;
    // Every dropUdpEvery-th datagram is counted as sent but never transmitted: with 3, the 3rd,
    // 6th and 9th are dropped.
    if (config_.dropUdpEvery && datagramsOut_ % config_.dropUdpEvery == 0) {
        ends = out.sent(packet->size());
        return true;
    }
    // Head and body go out as one datagram, gathered from both buffers.
    iovec parts[2] = {{const_cast<std::uint8_t*>(packet->head.data()), packet->headSize},
                      {const_cast<std::uint8_t*>(packet->body.data()), packet->body.size()}};
    msghdr message{};
    sockaddr_in to = packet->to;
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    if (sendmsg(fd_, &message, 0) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
        // The packet stays queued and the counter is put back, so the retry keeps the same place
        // in the drop count.
        --datagramsOut_;
        return false;
    }
    // Sent, or refused for good (an unreachable client): either way it is done with.
    ends = out.sent(packet->size());
    return true;
}

void UdpSessions::flush(Clock::time_point now)
{
    // Set first, so every early return (a full socket, or all 256 rounds used up) leaves it true.
    // Only a round that sends nothing clears it.
    behind_ = true;
    for (int round = 0; round < 256; ++round) {
        bool sentAny = false;
        bool ends = false;
        if (!sendNext(strangers_, now, sentAny, ends))
            return;
        // One due datagram per session per round, so no queue holds up the others.
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            ends = false;
            if (!sendNext(it->second->out, now, sentAny, ends))
                return;
            // Sessions are erased only here, after the queue says their last reply has left.
            it = ends ? sessions_.erase(it) : std::next(it);
        }
        if (!sentAny) {
            behind_ = false;
            return;
        }
    }
}

std::optional<UdpSessions::Clock::time_point> UdpSessions::nextRelease(Clock::time_point now) const
{
    std::optional<Clock::time_point> earliest;
    auto consider = [&](const PendingOutput& out) {
        const auto at = out.releaseAt();
        // Times already reached are left out: they are due now, and behind() covers them.
        if (at && *at > now && (!earliest || *at < *earliest))
            earliest = at;
    };
    consider(strangers_);
    for (const auto& [key, session] : sessions_)
        consider(session->out);
    return earliest;
}

void UdpSessions::forgetIdle(Clock::time_point now)
{
    std::erase_if(sessions_, [&](const auto& entry) {
        // Sessions with replies still queued are kept, however long they have been silent.
        return entry.second->out.empty() && now - entry.second->lastHeard >= config_.idleTimeout;
    });
}

void UdpSessions::clear()
{
    sessions_.clear();
    strangers_.clear();
    behind_ = false;
}
