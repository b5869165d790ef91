/*
 * Opens a loopback TCP or UDP socket or a raw serial device and speaks the packet protocol over
 * it, with every wait bounded by a deadline. Packets go out with the current session id and a
 * 16-bit reply counter. TCP and serial frames carry the stream prefix, while UDP sends bare
 * datagrams. Stream bytes collect in the reassembler, which readSome() feeds until a whole packet
 * comes out. Other requests carry the session id that connect() takes from its reply.
 */
#include "tests/sim/WireClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace protocol;
using Clock = std::chrono::steady_clock;

namespace {

int openLoopback(int type, std::uint16_t port)
{
    // SOCK_CLOEXEC keeps the descriptor from passing into processes the test later execs.
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A datagram socket's connect only fixes the peer, so UDP opens even with no listener; a
    // refused TCP connect gives -1, and isOpen() is then false.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

WireClient WireClient::tcp(std::uint16_t port)
{
    return WireClient(Kind::Tcp, openLoopback(SOCK_STREAM, port));
}

WireClient WireClient::udp(std::uint16_t port)
{
    return WireClient(Kind::Udp, openLoopback(SOCK_DGRAM, port));
}

WireClient WireClient::serial(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        termios settings{};
        tcgetattr(fd, &settings);
        // Raw mode stops echo, line buffering and byte translation so packet bytes pass unchanged;
        // the flush drops input queued before the test.
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
        tcflush(fd, TCIFLUSH);
    }
    return WireClient(Kind::Serial, fd);
}

WireClient::WireClient(WireClient&& other) noexcept
    : kind_(other.kind_), fd_(other.fd_), sessionId_(other.sessionId_), nextReplyId_(other.nextReplyId_),
      stream_(std::move(other.stream_))
{
    // Leaving the source at -1 stops its destructor closing the descriptor this object now owns.
    other.fd_ = -1;
}

WireClient::~WireClient()
{
    if (fd_ >= 0)
        close(fd_);
}

void WireClient::sendRaw(ByteView bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return;
        at += std::size_t(n);
    }
}

void WireClient::send(std::uint16_t command, const Bytes& data, std::optional<std::uint16_t> replyId)
{
    // A given replyId leaves the counter alone, so lastReplyId() still names the last automatic
    // id; the counter wraps from 65535 to 0.
    const Packet packet{command, sessionId_, replyId ? *replyId : nextReplyId_++, data};
    Bytes wire;
    if (kind_ == Kind::Udp)
        appendPacket(wire, packet);
    else
        appendStreamFrame(wire, packet);
    sendRaw(wire);
}

bool WireClient::readSome(Clock::time_point deadline)
{
    // Rounding up keeps a deadline 0.4 ms away from becoming a zero-millisecond poll that returns
    // at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, int(left)) <= 0)
        return false;
    std::uint8_t buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    stream_.feed(ByteView(buffer, std::size_t(n)));
    return true;
}

std::optional<Bytes> WireClient::receiveBytes(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    if (kind_ == Kind::Udp) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, int(timeout.count())) <= 0)
            return std::nullopt;
        Bytes datagram(65536);
        const ssize_t n = recv(fd_, datagram.data(), datagram.size(), 0);
        if (n < 0)
            return std::nullopt;
        datagram.resize(std::size_t(n));
        return datagram;
    }
    Bytes packet;
    // Packets left from an earlier read come out before any new read, so one read holding two
    // packets serves two calls.
    while (stream_.next(packet) != StreamReassembler::Status::Packet)
        if (!readSome(deadline))
            return std::nullopt;
    return packet;
}

std::optional<Packet> WireClient::receive(std::chrono::milliseconds timeout)
{
    const auto bytes = receiveBytes(timeout);
    if (!bytes)
        return std::nullopt;
    // A checksum failure returns the same nullopt as a timeout.
    DecodeResult decoded = decodePacket(*bytes, ChecksumCheck::Strict);
    if (decoded.status != DecodeStatus::Ok)
        return std::nullopt;
    return std::move(decoded.packet);
}

std::optional<Packet> WireClient::request(std::uint16_t command, const Bytes& data)
{
    send(command, data);
    return receive();
}

std::optional<Packet> WireClient::connect(std::chrono::milliseconds timeout)
{
    send(1000);
    auto reply = receive(timeout);
    if (reply)
        sessionId_ = reply->sessionId;
    return reply;
}

void WireClient::shutdownSending()
{
    shutdown(fd_, SHUT_WR);
}

std::uint32_t WireClient::dataSegmentsIn() const
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    return info.tcpi_data_segs_in;
}

std::optional<std::size_t> WireClient::bytesUntilClosed(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // Buffered bytes were already read from the socket, so they count before the reassembler is
    // cleared.
    std::size_t total = stream_.buffered();
    stream_.reset();
    std::uint8_t buffer[65536];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0)
            return std::nullopt;
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            return total;
        total += std::size_t(n);
    }
}
