// Transports and the packet channel against real loopback sockets and pseudo-terminals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "LoopbackPeer.h"
#include "sdk/protocol/StreamFraming.h"
#include "sdk/transport/Ipv4Endpoint.h"
#include "sdk/transport/PacketChannel.h"
#include "sdk/transport/SerialTransport.h"
#include "sdk/transport/TcpTransport.h"
#include "sdk/transport/UdpTransport.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The optional is dereferenced unchecked, which holds for the fixed dotted address used here.
sockaddr_in loopback(int port)
{
    return *parseIpv4Endpoint("127.0.0.1", port);
}

// GET_TIME reply of the protocol sheet: ACK_OK, session 8DF3, reply 2, time 0x2368B131.
const protocol::Packet TimeReply{2000, 0x8DF3, 2, {0x31, 0xB1, 0x68, 0x23}};

} // namespace

TEST(Ipv4Endpoint, AcceptsDottedAddressesAndRealPortsOnly)
{
    struct Case {
        const char* address;
        int port;
        bool usable;
    };
    // Surrounding spaces are tolerated, while ports 0 and 65536, host names, a three-part address
    // and trailing letters are all rejected.
    const Case cases[] = {
        {"127.0.0.1", 4370, true},     {" 192.168.1.201 ", 1, true}, {"127.0.0.1", 0, false},
        {"127.0.0.1", 65536, false},   {"", 4370, false},            {"terminal.local", 4370, false},
        {"192.168.1", 4370, false},    {"1.2.3.4x", 4370, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIpv4Endpoint(c.address, c.port).has_value(), c.usable) << c.address << ":" << c.port;
}

TEST(TcpTransport, ReportsRefusalSoTheCallerCanTryUdp)
{
    // With nothing listening the connect is refused at once, and that must be reported as Refused
    // rather than as a timeout.
    TcpTransport tcp(loopback(unusedLoopbackPort()));
    EXPECT_EQ(tcp.open(Deadline(2s)), TransportStatus::Refused);
}

TEST(TcpTransport, ReceiveWaitsUntilTheDeadlineAndSeesThePeerLeave)
{
    LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [](int fd) {
        // The delay outlasts the first receive's 150 ms deadline.
        std::this_thread::sleep_for(400ms);
        LoopbackPeer::writeAll(fd, protocol::ByteView(reinterpret_cast<const std::uint8_t*>("x"), 1));
    });
    TcpTransport tcp(loopback(peer.port()));
    ASSERT_EQ(tcp.open(Deadline(2s)), TransportStatus::Ok);
    std::uint8_t buffer[16];
    std::size_t received = 0;

    const auto start = Clock::now();
    // No byte can come before 400 ms, so only the deadline can end this wait.
    EXPECT_EQ(tcp.receive(buffer, received, Deadline(150ms)), TransportStatus::Timeout);
    // Timeout rather than the byte sent at 400 ms shows the wait ended at the deadline.
    EXPECT_GE(Clock::now() - start, 150ms);

    // This wait picks up the single byte written at about 400 ms.
    ASSERT_EQ(tcp.receive(buffer, received, Deadline(2s)), TransportStatus::Ok);
    EXPECT_EQ(received, 1u);
    // After writing, the script returns and the peer closes the connection, which receive must
    // report as Closed.
    EXPECT_EQ(tcp.receive(buffer, received, Deadline(2s)), TransportStatus::Closed);
}

// What a terminal's bytes do to a packet channel on a stream.
TEST(PacketChannel, StreamReplies)
{
    const protocol::Bytes good = [] {
        protocol::Bytes frame;
        protocol::appendStreamFrame(frame, TimeReply);
        return frame;
    }();
    // Every bit of the byte at offset 10 is flipped, which the case below expects to be caught as
    // a bad checksum.
    protocol::Bytes badChecksum = good;
    badChecksum[10] ^= 0xFF;
    // Prefix announcing a 4 GiB packet, then nothing: the body must never be waited for.
    const protocol::Bytes oversized = {0x50, 0x50, 0x82, 0x7D, 0xF0, 0xFF, 0xFF, 0xFF, 0xD0, 0x07};
    // Differs from the other prefixes only in its second byte.
    const protocol::Bytes badMagic = {0x50, 0x51, 0x82, 0x7D, 0x08, 0x00, 0x00, 0x00};
    // Prefix announcing 4 bytes: less than a header.
    const protocol::Bytes tooShort = {0x50, 0x50, 0x82, 0x7D, 0x04, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00};

    struct Case {
        const char* name;
        protocol::Bytes bytes;
        bool oneByteAtATime;
        TransportStatus expected;
        bool broken;
    };
    // The last column says whether the stream stays unusable: the oversized length and the bad
    // magic break it, while a length shorter than a header does not.
    const Case cases[] = {
        {"whole", good, false, TransportStatus::Ok, false},
        {"split into single bytes", good, true, TransportStatus::Ok, false},
        {"bad checksum", badChecksum, false, TransportStatus::BadChecksum, false},
        {"oversized length", oversized, false, TransportStatus::Garbled, true},
        {"bad magic", badMagic, false, TransportStatus::Garbled, true},
        {"shorter than a header", tooShort, false, TransportStatus::Garbled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [&](int fd) {
            // writeAll returns void, so returning its call just ends the script after one write.
            if (!c.oneByteAtATime)
                return LoopbackPeer::writeAll(fd, c.bytes);
            for (std::uint8_t byte : c.bytes) {
                LoopbackPeer::writeAll(fd, protocol::ByteView(&byte, 1));
                // The 1 ms pause lets the single bytes arrive in separate reads.
                std::this_thread::sleep_for(1ms);
            }
        });
        // Each case gets its own peer and channel, torn down at the end of the iteration.
        PacketChannel channel(std::make_unique<TcpTransport>(loopback(peer.port())));
        ASSERT_EQ(channel.open(Deadline(2s)), TransportStatus::Ok);
        protocol::Packet packet;
        const auto start = Clock::now();
        // Deadline and gap are both 3 s, so the sub-second check below shows each result comes
        // from the bytes, not from waiting out a timer.
        EXPECT_EQ(channel.receive(packet, Deadline(3s), 3s), c.expected);
        EXPECT_LT(Clock::now() - start, 1s);
        EXPECT_EQ(channel.streamBroken(), c.broken);
        if (c.expected == TransportStatus::Ok) {
            EXPECT_EQ(packet, TimeReply);
        }
    }
}

// Silence before a packet may last the gap; once the packet has begun it must be whole
// within the gap of its first byte, however steadily its bytes trickle in.
TEST(PacketChannel, APacketMustBeWholeWithinTheGapOfItsFirstByte)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds before;        // silence before the first byte
        std::chrono::milliseconds betweenBytes;  // the packet has 20 bytes
        std::chrono::milliseconds gap;
        TransportStatus expected;
        bool broken;
    };
    // The cases, traced: a 300 ms silence is within a 900 ms gap; a 900 ms silence passes a 300 ms
    // gap before any byte, so the stream is intact; 20 bytes at 10 ms take about 200 ms, within
    // 1500 ms; 20 bytes at 50 ms take about 1000 ms, past 400 ms after a packet has begun, so the
    // stream is broken.
    const Case cases[] = {
        {"quiet, then whole at once", 300ms, 0ms, 900ms, TransportStatus::Ok, false},
        {"quiet past the gap", 900ms, 0ms, 300ms, TransportStatus::Timeout, false},
        {"trickled within the gap", 0ms, 10ms, 1500ms, TransportStatus::Ok, false},
        {"trickled past the gap", 0ms, 50ms, 400ms, TransportStatus::Timeout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [&](int fd) {
            protocol::Bytes frame;
            protocol::appendStreamFrame(frame, TimeReply);
            std::this_thread::sleep_for(c.before);
            if (c.betweenBytes == 0ms)
                return LoopbackPeer::writeAll(fd, frame);
            for (std::uint8_t byte : frame) {
                LoopbackPeer::writeAll(fd, protocol::ByteView(&byte, 1));
                std::this_thread::sleep_for(c.betweenBytes);
            }
        });
        PacketChannel channel(std::make_unique<TcpTransport>(loopback(peer.port())));
        ASSERT_EQ(channel.open(Deadline(2s)), TransportStatus::Ok);
        protocol::Packet packet;
        // Deadline::never leaves the gap as the only limit on the wait.
        EXPECT_EQ(channel.receive(packet, Deadline::never(), c.gap), c.expected);
        EXPECT_EQ(channel.streamBroken(), c.broken);
    }
}

TEST(PacketChannel, UdpCarriesBarePackets)
{
    // The script spins until this pointer is set, because its thread may start before the
    // constructor has returned and the pointer is assigned.
    LoopbackPeer* peerPointer = nullptr;
    LoopbackPeer peer(LoopbackPeer::Kind::Udp, [&](int fd) {
        while (!peerPointer)
            std::this_thread::sleep_for(1ms);
        const auto request = peerPointer->receiveDatagram(fd);  // decoding fails on a TCP prefix
        auto reply = TimeReply;
        // Echoing the request's reply id, 2 here as in TimeReply, keeps the received packet equal
        // to TimeReply.
        reply.replyId = request.replyId;
        peerPointer->replyDatagram(fd, reply);
    });
    peerPointer = &peer;
    PacketChannel channel(std::make_unique<UdpTransport>(loopback(peer.port())));
    ASSERT_TRUE(channel.isDatagram());
    ASSERT_EQ(channel.open(Deadline(2s)), TransportStatus::Ok);
    ASSERT_EQ(channel.send({201, 0x8DF3, 2, {}}, Deadline(2s)), TransportStatus::Ok);
    protocol::Packet packet;
    ASSERT_EQ(channel.receive(packet, Deadline(2s), 2s), TransportStatus::Ok);
    EXPECT_EQ(packet, TimeReply);
}

TEST(SerialPortPath, PrefersTheComLinkInTheLinkDirectory)
{
    // The process id in the name keeps concurrent test runs from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("yoklama-com-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink("/dev/ttyUSB0", dir / "COM3");
    std::filesystem::create_symlink("/nonexistent/tty", dir / "COM4");  // dangling, still chosen

    struct Case {
        int comPort;
        std::optional<std::string> path;
    };
    // Without a link, COM n maps to /dev/ttyS(n-1), so COM1 gives ttyS0 and COM12 gives ttyS11;
    // zero and negative numbers give no path.
    const Case cases[] = {
        {3, (dir / "COM3").string()}, {4, (dir / "COM4").string()}, {1, "/dev/ttyS0"}, {12, "/dev/ttyS11"},
        {0, std::nullopt},            {-2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serialPortPath(c.comPort, dir), c.path) << "COM" << c.comPort;
    // An empty link directory skips the links, so COM3 falls back to /dev/ttyS2.
    EXPECT_EQ(serialPortPath(3, {}), "/dev/ttyS2") << "no link directory";
    std::filesystem::remove_all(dir);
}

TEST(SerialTransport, TellsMissingPortsFromOtherFailures)
{
    const auto dir = std::filesystem::temp_directory_path() / ("yoklama-serial-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto plainFile = dir / "not-a-tty";
    // The temporary stream writes one byte and closes at the end of the statement.
    std::ofstream(plainFile) << "x";

    struct Case {
        std::string path;
        int baudRate;
        TransportStatus expected;
    };
    // The same plain file gives NoSuchPort at 9600 but BadEndpoint at 12345, so an unsupported
    // rate is reported ahead of the file not being a terminal.
    const Case cases[] = {
        {(dir / "missing").string(), 9600, TransportStatus::NoSuchPort},
        {plainFile.string(), 9600, TransportStatus::NoSuchPort},
        {plainFile.string(), 12345, TransportStatus::BadEndpoint},
    };
    for (const auto& c : cases) {
        SerialTransport serial(c.path, c.baudRate);
        EXPECT_EQ(serial.open(Deadline(1s)), c.expected) << c.path << " at " << c.baudRate;
    }
    std::filesystem::remove_all(dir);
}

// A pty slave nobody may open. Root opens it anyway, so the check runs in a child that has
// given up root.
TEST(SerialTransport, ReportsAPortWithoutPermission)
{
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Mode 0 leaves no read or write permission on the slave device.
    ASSERT_EQ(::chmod(name, 0), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends with _exit, which skips the exit handlers and stdio flushing it shares with
    // the test process.
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        SerialTransport serial(name, 9600);
        ::_exit(serial.open(Deadline(1s)) == TransportStatus::PermissionDenied ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(slave);
    ::close(master);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "cannot give up root here, so a permission check cannot be seen";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SerialTransport, FramesPacketsOnAPseudoTerminal)
{
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Opening the slave by its name gives the channel a terminal device whose other end the test
    // drives through master.
    PacketChannel channel(std::make_unique<SerialTransport>(name, 115200));
    ASSERT_EQ(channel.open(Deadline(1s)), TransportStatus::Ok);
    EXPECT_FALSE(channel.isDatagram());

    // Whatever the channel writes to the slave can be read from master.
    ASSERT_EQ(channel.send({201, 0x8DF3, 2, {}}, Deadline(1s)), TransportStatus::Ok);
    // GET_TIME request with the TCP prefix, as the sheet's example gives it.
    const std::uint8_t expected[] = {0x50, 0x50, 0x82, 0x7D, 0x08, 0, 0, 0, 0xC9, 0x00, 0x41, 0x71, 0xF3, 0x8D, 0x02, 0x00};
    std::uint8_t written[sizeof expected] = {};
    std::size_t got = 0;
    // A pty read can return fewer bytes than asked, so reading repeats until the whole request is
    // in.
    while (got < sizeof expected) {
        const ssize_t n = ::read(master, written + got, sizeof expected - got);
        ASSERT_GT(n, 0);
        got += std::size_t(n);
    }
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), written));

    // Serial is not a datagram channel, so the reply written to master carries the same stream
    // prefix as on TCP.
    const auto reply = protocol::frameForStream(protocol::encodePacket(TimeReply));
    ASSERT_EQ(::write(master, reply.data(), reply.size()), ssize_t(reply.size()));
    protocol::Packet packet;
    ASSERT_EQ(channel.receive(packet, Deadline(1s), 1s), TransportStatus::Ok);
    EXPECT_EQ(packet, TimeReply);
    ::close(slave);
    ::close(master);
}
