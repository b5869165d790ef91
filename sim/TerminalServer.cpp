/*
 * Serves the simulated terminal from one poll() loop. Each pass rebuilds the descriptor list: the
 * signal fd, then the listener when accepting, the UDP socket, the serial line and every TCP
 * client. It records where each group starts so results can be matched up. After poll() it handles
 * signals, accepts, and reads, then services every stream client by flushing due replies and
 * answering buffered requests. A Restart response sets restartRequested. This stops further
 * serving and, at the end of the pass, closes the listener and every client, clears UDP sessions
 * and resets the serial session. The server then refuses until restartRefusal elapses and reopens
 * the listener. poll() sleeps only until the next timed event.
 */
#include "sim/TerminalServer.h"

#include "sim/SerialLink.h"
#include "sim/ServerLimits.h"
#include "sim/ServerSockets.h"
#include "sim/StreamClient.h"
#include "sim/UdpSessions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace protocol;
using Clock = std::chrono::steady_clock;

namespace {

// Clients served at once: MaxClients, or fewer when the descriptor limit is lower.
std::size_t clientLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return MaxClients;
    // The descriptors left after SpareDescriptors are reserved become the client limit, clamped to
    // between 1 and MaxClients. An infinite limit, or a failed getrlimit(), gives MaxClients.
    const long long usable = static_cast<long long>(limit.rlim_cur) - SpareDescriptors;
    return std::size_t(std::clamp<long long>(usable, 1, MaxClients));
}

short eventsFor(const StreamClient& client, Clock::time_point now)
{
    // POLLIN only while the client takes input, which is how back-pressure works. POLLOUT only
    // while a reply is due, so an always-writable socket does not wake the loop for nothing.
    return short((client.wantsInput() ? POLLIN : 0) | (client.out.due(now) ? POLLOUT : 0));
}

} // namespace

struct TerminalServer::Impl {
    const SimConfig& config;
    SimulatedTerminal& terminal;
    OutputFaults faults;
    ServerSockets sockets;  // the listener is closed (-1) while the terminal restarts
    std::unique_ptr<SerialLink> serial;
    std::unique_ptr<StreamClient> serialClient;
    std::map<int, std::unique_ptr<StreamClient>> clients;
    std::unique_ptr<UdpSessions> udp;
    // Computed once, when the server is built.
    const std::size_t maxClients = clientLimit();
    bool restartRequested = false;
    std::optional<Clock::time_point> refuseUntil;
    std::optional<Clock::time_point> acceptPausedUntil;

    Impl(const SimConfig& c, SimulatedTerminal& t) : config(c), terminal(t)
    {
        faults.closeAfterBulkBytes = config.closeAfterBulkBytes;
        faults.corruptChecksumEvery = config.corruptChecksumEvery;
    }

    bool refusing() const { return restartRequested || refuseUntil.has_value(); }

    bool accepting(Clock::time_point now) const
    {
        // The listener is left out of poll() when it cannot accept. Pending connections then wait
        // in the backlog instead of waking the loop again and again.
        return sockets.listener >= 0 && !refusing() && clients.size() < maxClients
            && !(acceptPausedUntil && now < *acceptPausedUntil);
    }

    void acceptClients(Clock::time_point now)
    {
        // Stops at maxClients; further connections wait in the backlog.
        while (clients.size() < maxClients) {
            const int fd = accept4(sockets.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // ECONNABORTED means the peer left before it was accepted, so the loop moves on to
                // the next connection. EAGAIN ends the loop below, because the backlog is empty.
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                // Out of descriptors or memory: waiting in the backlog, the connection stays
                // readable, so polling it again at once would spin.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptPausedUntil = now + AcceptRetry;
                return;
            }
            const int on = 1;
            // Sends small replies without Nagle delay; a failure here is ignored.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            clients[fd] = std::make_unique<StreamClient>(fd, true, faults, now);
        }
    }

    void closeClient(std::map<int, std::unique_ptr<StreamClient>>::iterator client)
    {
        close(client->first);
        clients.erase(client);
        acceptPausedUntil.reset();  // a descriptor is free again
    }

    void resetSerialClient(Clock::time_point now)
    {
        // Replaces the session, the reassembled bytes and the queued replies, but keeps the same
        // pseudo-terminal descriptor.
        serialClient = std::make_unique<StreamClient>(serial->masterFd(), false, faults, now);
    }

    // Answers the requests buffered for `client` while it takes them. false when its
    // stream broke the request size limit.
    bool serve(StreamClient& client, Clock::time_point now)
    {
        Bytes packetBytes;
        // Also stops while refusing, so no request after a restart request is answered.
        while (client.takesRequests() && !refusing()) {
            switch (client.incoming.next(packetBytes)) {
            case StreamReassembler::Status::NeedMore:
                return true;
            case StreamReassembler::Status::TooLong:
                return false;
            case StreamReassembler::Status::BadMagic:
                // Garbage on the line: forget it and wait for the next well-framed packet.
                client.incoming.reset();
                return true;
            case StreamReassembler::Status::Packet:
                break;
            }
            const DecodeResult decoded = decodePacket(packetBytes, ChecksumCheck::Lenient);
            // Packets that do not decode are skipped without a reply; checksums are checked
            // leniently.
            if (decoded.status != DecodeStatus::Ok)
                continue;
            TerminalResponse response = terminal.handle(client.session, decoded.packet, LinkKind::Stream);
            if (response.then == TerminalResponse::Then::Restart) {
                restartRequested = true;
                // Nothing is queued for this request; run() performs the restart once the current
                // pass has serviced the clients.
                return true;
            }
            // Only an EndSession that carries a reply stops the client taking requests. An
            // EndSession with no parts leaves it serving.
            client.ending = response.then == TerminalResponse::Then::EndSession && !response.parts.empty();
            // Replies are held back until replyDelay has passed.
            client.out.push(std::move(response), now + config.replyDelay);
        }
        return true;
    }

    // Writes what is due and answers what is buffered, until neither moves. false when the
    // client is done for.
    bool service(StreamClient& client, Clock::time_point now)
    {
        for (;;) {
            // Flushing first frees queue space, so serve() can take more requests. The loop ends
            // once serve() consumes no buffered bytes, for example when it needs more input or the
            // queue is full.
            if (!client.flush(now))
                return false;
            const std::size_t buffered = client.incoming.buffered();
            if (!serve(client, now))
                return false;
            if (restartRequested || client.incoming.buffered() == buffered)
                return true;
        }
    }

    // Reads what poll() reported for a TCP client; false when it has to go.
    bool readClient(StreamClient& client, short revents, Clock::time_point now)
    {
        // An error or hangup drops the client even if it has unread data.
        if (revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        if (!(revents & POLLIN))
            return true;
        // While refusing, bytes are read and discarded, so the client hears nothing.
        switch (client.readSome(!refusing(), now)) {
        case StreamClient::ReadResult::Ended:
            // The client has shut its sending side. Buffered requests are still answered, and
            // serviceClients() closes it once its output is empty.
            client.readEnded = true;
            return true;
        case StreamClient::ReadResult::Failed:
            return false;
        default:
            return true;
        }
    }

    void serviceClients(Clock::time_point now)
    {
        for (auto it = clients.begin(); it != clients.end() && !restartRequested;) {
            StreamClient& client = *it->second;
            // The client is kept only if servicing succeeded, it is not both finished reading and
            // drained, and it has made progress within idleTimeout.
            const bool keep = service(client, now) && !(client.readEnded && client.out.empty())
                && now - client.lastProgress < config.idleTimeout;
            // The iterator advances before the erase, because closeClient() invalidates only the
            // erased element.
            const auto current = it++;
            if (!keep)
                closeClient(current);
        }
        if (serialClient && !restartRequested) {
            // A line has no connection to close: a stuck or broken session starts afresh.
            const bool stalled = !serialClient->out.empty() && now - serialClient->lastProgress >= config.idleTimeout;
            if (!service(*serialClient, now) || stalled)
                resetSerialClient(now);
        }
    }

    // Drops every session and refuses or ignores clients for a while, like a rebooting unit.
    void restart(Clock::time_point now)
    {
        // Cleared first, so the requests read after this point are served again once the refusal
        // ends.
        restartRequested = false;
        // The listener goes first: a client that sees its connection drop must find the
        // port refusing already.
        if (sockets.listener >= 0) {
            close(sockets.listener);
            sockets.listener = -1;
        }
        for (auto& [fd, client] : clients)
            close(fd);
        clients.clear();
        if (udp)
            udp->clear();
        if (serialClient)
            resetSerialClient(now);
        // Starts the refusal window that endRefusalWhenDue() checks.
        refuseUntil = now + config.restartRefusal;
    }

    void endRefusalWhenDue(Clock::time_point now)
    {
        if (!refuseUntil || now < *refuseUntil)
            return;
        // Without TCP there is no listener to reopen, and the refusal simply ends.
        if (config.tcp) {
            try {
                // Reopens on the port recorded when the listener was first opened.
                sockets.listener = openListener(config.host, sockets.port);
            } catch (const std::exception& e) {
                std::cerr << "yoklama-sim: reopening " << e.what() << "; trying again\n";
                // The refusal continues and the reopen is retried a second later.
                refuseUntil = now + std::chrono::seconds(1);
                return;
            }
        }
        refuseUntil.reset();
    }

    // How long poll() may sleep: until the next timed event, and at most the housekeeping
    // interval. Replies already due wait for writability, not for a timer.
    int pollTimeoutMs(Clock::time_point now) const
    {
        Clock::time_point wake = now + HousekeepingInterval;
        auto consider = [&](std::optional<Clock::time_point> at) {
            // Only future times earlier than the current wake time count; times already passed are
            // handled through POLLOUT or during this pass.
            if (at && *at > now && *at < wake)
                wake = *at;
        };
        consider(refuseUntil);
        consider(acceptPausedUntil);
        consider(terminal.autoEnableAt());
        for (const auto& [fd, client] : clients)
            consider(client->out.releaseAt());
        if (serialClient)
            consider(serialClient->out.releaseAt());
        if (udp)
            consider(udp->nextRelease(now));
        // Rounds up, so poll() does not wake just before the event and then spin with a zero
        // timeout; 0.4 ms becomes 1 ms.
        return int(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());
    }
};

TerminalServer::TerminalServer(const SimConfig& config, SimulatedTerminal& terminal)
    : impl_(std::make_unique<Impl>(config, terminal))
{
    // Impl already exists, so if this throws, impl_ is freed along with everything built so far.
    impl_->sockets = openServerSockets(config.host, config.port, config.tcp, config.udp);
    if (config.udp)
        impl_->udp = std::make_unique<UdpSessions>(impl_->sockets.udp, terminal, impl_->faults, config);
    if (!config.serialLinkPath.empty()) {
        impl_->serial = std::make_unique<SerialLink>(config.serialLinkPath);
        impl_->resetSerialClient(Clock::now());
    }
}

TerminalServer::~TerminalServer()
{
    for (auto& [fd, client] : impl_->clients)
        close(fd);
    if (impl_->sockets.listener >= 0)
        close(impl_->sockets.listener);
    if (impl_->sockets.udp >= 0)
        close(impl_->sockets.udp);
}

std::string TerminalServer::startLine() const
{
    // TCP and UDP share one host and port.
    const std::string address = impl_->config.host + ":" + std::to_string(impl_->sockets.port);
    std::string line = "listening";
    if (impl_->config.tcp)
        line += " tcp=" + address;
    if (impl_->config.udp)
        line += " udp=" + address;
    if (impl_->serial)
        line += " serial=" + impl_->serial->linkPath();
    return line;
}

void TerminalServer::run(int signalFd, const std::function<void()>& onSaveSignal)
{
    Impl& s = *impl_;
    std::vector<pollfd> fds;
    for (;;) {
        Clock::time_point now = Clock::now();
        fds.clear();
        // The signal fd is always entry 0.
        fds.push_back({signalFd, POLLIN, 0});
        // Each index marks where an optional group starts. listenerAt < udpAt holds only when the
        // listener was added.
        const std::size_t listenerAt = fds.size();
        if (s.accepting(now))
            fds.push_back({s.sockets.listener, POLLIN, 0});
        const std::size_t udpAt = fds.size();
        if (s.udp)
            fds.push_back({s.sockets.udp, short(POLLIN | (s.udp->behind() ? POLLOUT : 0)), 0});
        const std::size_t serialAt = fds.size();
        if (s.serialClient)
            fds.push_back({s.serialClient->fd, eventsFor(*s.serialClient, now), 0});
        const std::size_t clientsAt = fds.size();
        for (const auto& [fd, client] : s.clients)
            fds.push_back({fd, eventsFor(*client, now), 0});

        if (poll(fds.data(), fds.size(), s.pollTimeoutMs(now)) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // Refreshed because poll() may have slept.
        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            // SIGUSR1 triggers a save and serving continues; any other signal read returns from
            // run(). A short read is ignored.
            if (read(signalFd, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo != SIGUSR1)
                    return;
                onSaveSignal();
            }
        }
        if (listenerAt < udpAt && fds[listenerAt].revents)
            s.acceptClients(now);
        // receive() returns true when a UDP request asked for a restart.
        if (s.udp && (fds[udpAt].revents & POLLIN) && s.udp->receive(now, s.refusing()))
            s.restartRequested = true;
        if (s.serialClient && (fds[serialAt].revents & POLLIN))
            s.serialClient->readSome(!s.refusing(), now);  // a client closing its side is no end here
        for (std::size_t i = clientsAt; i < fds.size(); ++i) {
            // Looked up by descriptor because earlier entries in this loop may already have been
            // closed and erased.
            const auto client = s.clients.find(fds[i].fd);
            if (client != s.clients.end() && fds[i].revents && !s.readClient(*client->second, fds[i].revents, now))
                s.closeClient(client);
        }

        // Clients are serviced after the reads. The restart comes after servicing, and the refusal
        // check after the restart, so a zero restartRefusal reopens in the same pass.
        s.serviceClients(now);
        if (s.restartRequested)
            s.restart(now);
        s.endRefusalWhenDue(now);
        s.terminal.enableWhenDue(now);
        if (s.udp) {
            s.udp->flush(now);
            s.udp->forgetIdle(now);
        }
    }
}
