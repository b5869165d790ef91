/*
 * Runs a test's far end on 127.0.0.1. The constructor binds a socket to a kernel-chosen loopback
 * port and starts a thread that runs the script: for TCP on the one connection it accepts, for UDP
 * on the bound socket itself. The destructor shuts the listening socket down to wake that thread,
 * then joins it, so a script must return once its socket fails. The stream helpers read and write
 * framed packets, and the datagram helpers reply to the sender of the last datagram received.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "sdk/protocol/StreamFraming.h"

namespace {

// Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reports
// through port.
int boundSocket(int type, int& port)
{
    // SOCK_CLOEXEC closes the descriptor across exec in any forked child.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind a loopback socket");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackPeer::LoopbackPeer(Kind kind, Script script)
{
    listenFd_ = boundSocket(kind == Kind::Tcp ? SOCK_STREAM : SOCK_DGRAM, port_);
    if (kind == Kind::Tcp) {
        ::listen(listenFd_, 1);
        thread_ = std::thread([this, script] {
            const int connection = ::accept(listenFd_, nullptr, nullptr);
            // Accept fails when the destructor shuts the listener down before any client came, and
            // the script then never runs.
            if (connection < 0)
                return;
            script(connection);
            ::close(connection);
        });
    } else {
        thread_ = std::thread([this, script] { script(listenFd_); });
    }
}

LoopbackPeer::~LoopbackPeer()
{
    // Wakes a thread still blocked in accept or recv.
    ::shutdown(listenFd_, SHUT_RDWR);
    // The shutdown reaches only the listening socket, so a TCP script blocked on its accepted
    // connection keeps this join waiting until that connection ends.
    thread_.join();
    ::close(listenFd_);
}

protocol::Packet LoopbackPeer::readStreamPacket(int fd)
{
    protocol::StreamReassembler reassembler;
    protocol::Bytes packetBytes;
    std::uint8_t byte = 0;
    // One byte at a time: a script reads only what belongs to this packet.
    while (reassembler.next(packetBytes) != protocol::StreamReassembler::Status::Packet) {
        // EOF or a read error mid-packet yields an empty Packet, which scripts use to see the
        // client leave.
        if (::read(fd, &byte, 1) != 1)
            return {};
        reassembler.feed(protocol::ByteView(&byte, 1));
    }
    return protocol::decodePacket(packetBytes, protocol::ChecksumCheck::Lenient).packet;
}

void LoopbackPeer::writeAll(int fd, protocol::ByteView bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end
        // the test process.
        const ssize_t n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        // On error the rest of the bytes are dropped without a report.
        if (n <= 0)
            return;
        written += std::size_t(n);
    }
}

void LoopbackPeer::writeStreamPacket(int fd, const protocol::Packet& packet)
{
    protocol::Bytes frame;
    protocol::appendStreamFrame(frame, packet);
    writeAll(fd, frame);
}

protocol::Packet LoopbackPeer::receiveDatagram(int fd)
{
    // 65536 bytes holds the largest possible UDP payload, so no datagram is truncated.
    protocol::Bytes buffer(65536);
    socklen_t length = sizeof lastSender_;
    // recvfrom overwrites lastSender_ with this datagram's source, which replyDatagram then
    // targets.
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&lastSender_), &length);
    if (n <= 0)
        return {};
    buffer.resize(std::size_t(n));
    return protocol::decodePacket(buffer, protocol::ChecksumCheck::Lenient).packet;
}

void LoopbackPeer::replyDatagram(int fd, const protocol::Packet& packet)
{
    // A bare packet without the stream prefix, as UDP carries it.
    const auto bytes = protocol::encodePacket(packet);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&lastSender_), sizeof(sockaddr_in));
}

SessionTimings quickTimings()
{
    using namespace std::chrono_literals;
    SessionTimings timings;
    timings.reply = 1500ms;
    timings.operation = 3000ms;
    timings.betweenPackets = 1500ms;
    timings.goodbye = 500ms;
    return timings;
}

int unusedLoopbackPort()
{
    // The socket is closed straight away, so nothing listens on the returned port and a TCP
    // connect there is refused.
    int port = 0;
    ::close(boundSocket(SOCK_STREAM, port));
    return port;
}
