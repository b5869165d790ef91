#include "sim/TerminalServer.h"

#include "sim/SerialLink.h"
#include "sdk/protocol/StreamFraming.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace protocol;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

sockaddr_in addressOf(const std::string& host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    return address;
}

// A bound non-blocking socket; TCP sockets also listen.
int openSocket(int type, const std::string& host, std::uint16_t port)
{
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = addressOf(host, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || (type == SOCK_STREAM && listen(fd, 64) != 0)) {
        const int saved = errno;
        close(fd);
        errno = saved;
        fail((type == SOCK_STREAM ? "tcp " : "udp ") + host + ":" + std::to_string(port));
    }
    return fd;
}

std::uint16_t boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// One packet on its way out: each is its own write, as a terminal's network stack sends
// them, since clients written against real terminals read one packet per receive.
struct Chunk {
    Clock::time_point releaseAt;
    Bytes bytes;
    bool endAfter = false;  // end the session once these bytes are out
};

// A TCP connection or the serial line: bytes in, reassembled packets, queued replies out.
struct StreamLink {
    int fd = -1;
    bool socket = true;
    StreamReassembler incoming;
    ClientSession session;
    std::deque<Chunk> out;
    std::size_t sentOfFront = 0;
    bool ending = false;  // a final reply is queued: take no more requests
};

struct Datagram {
    Clock::time_point releaseAt;
    sockaddr_in to;
    Bytes bytes;
};

struct UdpPeer {
    ClientSession session;
    // The last answered request and its reply, resent when a client retries it.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> lastRequest;  // command, reply id
    std::vector<Bytes> lastReply;
};

} // namespace

struct TerminalServer::Impl {
    const SimConfig& config;
    SimulatedTerminal& terminal;
    int listener = -1;
    std::uint16_t tcpPort = 0;
    int udp = -1;
    std::uint16_t udpPort = 0;
    std::unique_ptr<SerialLink> serial;
    std::unique_ptr<StreamLink> serialStream;
    std::map<int, std::unique_ptr<StreamLink>> tcpClients;
    std::map<std::pair<std::uint32_t, std::uint16_t>, UdpPeer> udpPeers;
    std::deque<Datagram> udpOut;
    std::uint64_t packetsOut = 0;
    std::uint64_t datagramsOut = 0;
    bool restartRequested = false;
    std::optional<Clock::time_point> refuseUntil;

    Impl(const SimConfig& c, SimulatedTerminal& t) : config(c), terminal(t) {}

    bool refusing() const { return restartRequested || refuseUntil.has_value(); }

    // Flips the checksum of every Nth packet sent, when asked to.
    void emitted(Bytes& bytes, std::size_t packetStart)
    {
        ++packetsOut;
        if (config.corruptChecksumEvery && packetsOut % config.corruptChecksumEvery == 0)
            bytes[packetStart + 2] ^= 0xFF;
    }

    void queueStream(StreamLink& link, const TerminalResponse& response)
    {
        const auto releaseAt = Clock::now() + config.replyDelay;
        std::uint64_t total = 0;
        for (const Packet& packet : response.packets) {
            Chunk chunk{releaseAt, {}, false};
            appendStreamFrame(chunk.bytes, packet);
            emitted(chunk.bytes, kStreamPrefixSize);
            total += chunk.bytes.size();
            if (response.bulk && config.closeAfterBulkBytes && total > config.closeAfterBulkBytes) {
                chunk.bytes.resize(chunk.bytes.size() - std::size_t(total - config.closeAfterBulkBytes));
                chunk.endAfter = true;
                link.out.push_back(std::move(chunk));
                link.ending = true;
                return;
            }
            link.out.push_back(std::move(chunk));
        }
        if (!response.packets.empty() && response.then == TerminalResponse::Then::EndSession) {
            link.out.back().endAfter = true;
            link.ending = true;
        }
    }

    void onStreamBytes(StreamLink& link, ByteView bytes)
    {
        if (refusing() || link.ending)
            return;
        link.incoming.feed(bytes);
        Bytes packetBytes;
        for (;;) {
            const auto status = link.incoming.next(packetBytes);
            if (status == StreamReassembler::Status::NeedMore)
                return;
            if (status != StreamReassembler::Status::Packet) {
                // Garbage on the line: forget it and wait for the next well-framed packet.
                link.incoming.reset();
                return;
            }
            const DecodeResult decoded = decodePacket(packetBytes, ChecksumCheck::Lenient);
            if (decoded.status != DecodeStatus::Ok)
                continue;
            const TerminalResponse response = terminal.handle(link.session, decoded.packet, LinkKind::Stream);
            if (response.then == TerminalResponse::Then::Restart) {
                restartRequested = true;
                return;
            }
            queueStream(link, response);
            if (link.ending)
                return;
        }
    }

    // Writes what is due. false when the session has ended (its last bytes are out or the
    // link failed).
    bool flushStream(StreamLink& link)
    {
        const auto now = Clock::now();
        while (!link.out.empty() && link.out.front().releaseAt <= now) {
            Chunk& chunk = link.out.front();
            while (link.sentOfFront < chunk.bytes.size()) {
                const std::uint8_t* from = chunk.bytes.data() + link.sentOfFront;
                const std::size_t size = chunk.bytes.size() - link.sentOfFront;
                const ssize_t n = link.socket ? send(link.fd, from, size, MSG_NOSIGNAL) : write(link.fd, from, size);
                if (n > 0)
                    link.sentOfFront += std::size_t(n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    return true;
                else
                    return false;
            }
            const bool end = chunk.endAfter;
            link.out.pop_front();
            link.sentOfFront = 0;
            if (end)
                return false;
        }
        return true;
    }

    void resetSerialSession()
    {
        serialStream->session = {};
        serialStream->incoming.reset();
        serialStream->out.clear();
        serialStream->sentOfFront = 0;
        serialStream->ending = false;
    }

    void closeClient(int fd)
    {
        close(fd);
        tcpClients.erase(fd);
    }

    void onDatagram(const sockaddr_in& from, ByteView bytes)
    {
        if (refusing())
            return;
        const DecodeResult decoded = decodePacket(bytes, ChecksumCheck::Lenient);
        if (decoded.status != DecodeStatus::Ok)
            return;
        const Packet& request = decoded.packet;
        const auto key = std::make_pair(std::uint32_t(from.sin_addr.s_addr), std::uint16_t(from.sin_port));
        UdpPeer& peer = udpPeers[key];
        const auto now = Clock::now();
        if (peer.lastRequest == std::make_pair(request.command, request.replyId)) {
            for (const Bytes& datagram : peer.lastReply)
                udpOut.push_back({now + config.replyDelay, from, datagram});
            return;
        }
        const TerminalResponse response = terminal.handle(peer.session, request, LinkKind::Datagram);
        if (response.then == TerminalResponse::Then::Restart) {
            restartRequested = true;
            return;
        }
        if (response.packets.empty())
            return;
        std::vector<Bytes> datagrams;
        std::uint64_t total = 0;
        bool cut = false;
        for (const Packet& packet : response.packets) {
            Bytes datagram = encodePacket(packet);
            total += datagram.size();
            if (response.bulk && config.closeAfterBulkBytes && total > config.closeAfterBulkBytes) {
                cut = true;
                break;
            }
            datagrams.push_back(std::move(datagram));
        }
        for (const Bytes& datagram : datagrams)
            udpOut.push_back({now + config.replyDelay, from, datagram});
        if (cut || response.then == TerminalResponse::Then::EndSession) {
            udpPeers.erase(key);
            return;
        }
        peer.lastRequest = std::make_pair(request.command, request.replyId);
        peer.lastReply = std::move(datagrams);
    }

    void flushUdp()
    {
        const auto now = Clock::now();
        while (!udpOut.empty() && udpOut.front().releaseAt <= now) {
            Datagram& d = udpOut.front();
            ++datagramsOut;
            if (config.dropUdpEvery && datagramsOut % config.dropUdpEvery == 0) {
                udpOut.pop_front();
                continue;
            }
            Bytes bytes = d.bytes;
            emitted(bytes, 0);
            const ssize_t n = sendto(udp, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to),
                                     sizeof d.to);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
                --datagramsOut;
                --packetsOut;
                return;
            }
            udpOut.pop_front();
        }
    }

    void acceptClients()
    {
        for (;;) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto link = std::make_unique<StreamLink>();
            link->fd = fd;
            tcpClients[fd] = std::move(link);
        }
    }

    // Returns false when the peer has gone.
    bool readStream(StreamLink& link)
    {
        std::uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = read(link.fd, buffer, sizeof buffer);
            if (n > 0) {
                onStreamBytes(link, ByteView(buffer, std::size_t(n)));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            return false;
        }
    }

    void readDatagrams()
    {
        std::uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = recvfrom(udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0)
                return;
            onDatagram(from, ByteView(buffer, std::size_t(n)));
        }
    }

    // Drops every session and refuses or ignores clients for a while, like a rebooting unit.
    void restart()
    {
        restartRequested = false;
        // The listener goes first: a client that sees its connection drop must find the
        // port refusing already.
        if (listener >= 0) {
            close(listener);
            listener = -1;
        }
        for (auto& [fd, link] : tcpClients)
            close(fd);
        tcpClients.clear();
        udpPeers.clear();
        udpOut.clear();
        if (serialStream)
            resetSerialSession();
        refuseUntil = Clock::now() + config.restartRefusal;
    }

    void endRefusalWhenDue()
    {
        if (!refuseUntil || Clock::now() < *refuseUntil)
            return;
        if (config.tcp) {
            try {
                listener = openSocket(SOCK_STREAM, config.host, tcpPort);
            } catch (const std::exception& e) {
                std::cerr << "yoklama-sim: reopening " << e.what() << "; trying again\n";
                refuseUntil = Clock::now() + std::chrono::seconds(1);
                return;
            }
        }
        refuseUntil.reset();
    }

    int pollTimeoutMs() const
    {
        std::optional<Clock::time_point> wake = refuseUntil;
        auto consider = [&wake](Clock::time_point at) {
            if (!wake || at < *wake)
                wake = at;
        };
        if (const auto autoEnable = terminal.autoEnableAt())
            consider(*autoEnable);
        for (const auto& [fd, link] : tcpClients)
            if (!link->out.empty())
                consider(link->out.front().releaseAt);
        if (serialStream && !serialStream->out.empty())
            consider(serialStream->out.front().releaseAt);
        if (!udpOut.empty())
            consider(udpOut.front().releaseAt);
        if (!wake)
            return -1;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()).count();
        return int(std::clamp<long long>(wait, 0, 60000));
    }

    static bool wantsOutput(const StreamLink& link, Clock::time_point now)
    {
        return !link.out.empty() && link.out.front().releaseAt <= now;
    }
};

TerminalServer::TerminalServer(const SimConfig& config, SimulatedTerminal& terminal)
    : impl_(std::make_unique<Impl>(config, terminal))
{
    if (config.tcp) {
        impl_->listener = openSocket(SOCK_STREAM, config.host, config.port);
        impl_->tcpPort = boundPort(impl_->listener);
    }
    if (config.udp) {
        impl_->udp = openSocket(SOCK_DGRAM, config.host, config.port);
        impl_->udpPort = boundPort(impl_->udp);
    }
    if (!config.serialLinkPath.empty()) {
        impl_->serial = std::make_unique<SerialLink>(config.serialLinkPath);
        impl_->serialStream = std::make_unique<StreamLink>();
        impl_->serialStream->fd = impl_->serial->masterFd();
        impl_->serialStream->socket = false;
    }
}

TerminalServer::~TerminalServer()
{
    for (auto& [fd, link] : impl_->tcpClients)
        close(fd);
    if (impl_->listener >= 0)
        close(impl_->listener);
    if (impl_->udp >= 0)
        close(impl_->udp);
}

std::string TerminalServer::startLine() const
{
    std::string line = "listening";
    if (impl_->config.tcp)
        line += " tcp=" + impl_->config.host + ":" + std::to_string(impl_->tcpPort);
    if (impl_->config.udp)
        line += " udp=" + impl_->config.host + ":" + std::to_string(impl_->udpPort);
    if (impl_->serial)
        line += " serial=" + impl_->serial->linkPath();
    return line;
}

void TerminalServer::run(int signalFd, const std::function<void()>& onSaveSignal)
{
    Impl& s = *impl_;
    for (;;) {
        const auto now = Clock::now();
        std::vector<pollfd> fds;
        fds.push_back({signalFd, POLLIN, 0});
        const std::size_t listenerAt = fds.size();
        if (s.listener >= 0)
            fds.push_back({s.listener, POLLIN, 0});
        const std::size_t udpAt = fds.size();
        if (s.udp >= 0)
            fds.push_back({s.udp, short(POLLIN | (!s.udpOut.empty() && s.udpOut.front().releaseAt <= now ? POLLOUT : 0)), 0});
        const std::size_t serialAt = fds.size();
        if (s.serialStream)
            fds.push_back({s.serialStream->fd, short(POLLIN | (Impl::wantsOutput(*s.serialStream, now) ? POLLOUT : 0)), 0});
        const std::size_t clientsAt = fds.size();
        for (const auto& [fd, link] : s.tcpClients)
            fds.push_back({fd, short(POLLIN | (Impl::wantsOutput(*link, now) ? POLLOUT : 0)), 0});

        if (poll(fds.data(), fds.size(), s.pollTimeoutMs()) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo != SIGUSR1)
                    return;
                onSaveSignal();
            }
        }
        if (s.listener >= 0 && fds[listenerAt].revents)
            s.acceptClients();
        if (s.udp >= 0 && (fds[udpAt].revents & POLLIN))
            s.readDatagrams();
        if (s.serialStream && (fds[serialAt].revents & POLLIN))
            s.readStream(*s.serialStream);  // a client closing its side is not an end here
        for (std::size_t i = clientsAt; i < fds.size(); ++i) {
            const auto found = s.tcpClients.find(fds[i].fd);
            if (found == s.tcpClients.end() || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (!s.readStream(*found->second))
                s.closeClient(fds[i].fd);
            if (s.restartRequested)
                break;
        }

        if (s.restartRequested)
            s.restart();
        s.endRefusalWhenDue();
        s.terminal.enableWhenDue(Clock::now());
        for (auto it = s.tcpClients.begin(); it != s.tcpClients.end();) {
            const int fd = it->first;
            const bool keep = s.flushStream(*it->second);
            ++it;
            if (!keep)
                s.closeClient(fd);
        }
        if (s.serialStream && !s.flushStream(*s.serialStream))
            s.resetSerialSession();
        if (s.udp >= 0)
            s.flushUdp();
    }
}
