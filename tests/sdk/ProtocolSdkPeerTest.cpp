// ProtocolSdk against a scripted terminal: replies no well-behaved terminal sends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackPeer.h"
#include "sdk/ProtocolSdk.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/FreeSizes.h"

using namespace std::chrono_literals;
using protocol::Packet;
namespace cmd = protocol::cmd;

namespace {

constexpr std::uint16_t PeerSession = 0x8DF3;

Packet ackTo(const Packet& request, protocol::Bytes data = {})
{
    return Packet{cmd::AckOk, PeerSession, request.replyId, std::move(data)};
}

protocol::Bytes freeSizesWithUsers(std::int32_t users)
{
    protocol::FreeSizes fields{};
    fields[protocol::FreeUsers] = users;
    return protocol::encodeFreeSizes(fields);
}

// CONNECT and SDKBuild=1, answered as a terminal does.
void acceptSession(int fd)
{
    for (int i = 0; i < 2; ++i)
        LoopbackPeer::writeStreamPacket(fd, ackTo(LoopbackPeer::readStreamPacket(fd)));
}

} // namespace

TEST(ProtocolSdkAgainstScriptedTerminal, OversizedLengthFailsAsMalformedWithoutWaitingForTheBody)
{
    LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [](int fd) {
        LoopbackPeer::readStreamPacket(fd);
        // Announces a 4 GiB reply and sends only its header.
        const protocol::Bytes hostile = {0x50, 0x50, 0x82, 0x7D, 0xF0, 0xFF, 0xFF, 0xFF,
                                         0xD0, 0x07, 0x00, 0x00, 0xF3, 0x8D, 0x00, 0x00};
        LoopbackPeer::writeAll(fd, hostile);
        std::this_thread::sleep_for(2s);
    });
    ProtocolSdk sdk({}, quickTimings());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    int32_t error = 0;
    sdk.LastErrorCode(error);
    EXPECT_EQ(error, sdkerror::MalformedReply);
}

TEST(ProtocolSdkAgainstScriptedTerminal, StaleReplyIsPassedOverAndABadChecksumFailsTheCall)
{
    LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [](int fd) {
        acceptSession(fd);
        // First status read: a late duplicate of an earlier reply, then the real one.
        Packet request = LoopbackPeer::readStreamPacket(fd);
        Packet stale = ackTo(request, freeSizesWithUsers(999));
        stale.replyId = std::uint16_t(request.replyId - 1);
        LoopbackPeer::writeStreamPacket(fd, stale);
        LoopbackPeer::writeStreamPacket(fd, ackTo(request, freeSizesWithUsers(7)));
        // Second status read: the reply with one bit of its checksum flipped.
        request = LoopbackPeer::readStreamPacket(fd);
        protocol::Bytes frame;
        protocol::appendStreamFrame(frame, ackTo(request, freeSizesWithUsers(8)));
        frame[10] ^= 0x01;
        LoopbackPeer::writeAll(fd, frame);
        // Third: a proper reply again; the connection survived.
        request = LoopbackPeer::readStreamPacket(fd);
        LoopbackPeer::writeStreamPacket(fd, ackTo(request, freeSizesWithUsers(9)));
        LoopbackPeer::readStreamPacket(fd);  // EXIT
    });
    ProtocolSdk sdk({}, quickTimings());
    ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
    int32_t users = 0, error = 0;
    EXPECT_TRUE(sdk.GetDeviceStatus(1, 2, users));
    EXPECT_EQ(users, 7);
    EXPECT_FALSE(sdk.GetDeviceStatus(1, 2, users));
    sdk.LastErrorCode(error);
    EXPECT_EQ(error, sdkerror::MalformedReply);
    EXPECT_TRUE(sdk.GetDeviceStatus(1, 2, users));
    EXPECT_EQ(users, 9);
}

// UDP: silence brings the identical request again, and a reply that comes twice is used once.
TEST(ProtocolSdkAgainstScriptedTerminal, UdpResendsTheSameRequestAndIgnoresDuplicates)
{
    std::vector<Packet> requests;
    {
        LoopbackPeer* peerPointer = nullptr;
        LoopbackPeer peer(LoopbackPeer::Kind::Udp, [&](int fd) {
            while (!peerPointer)
                std::this_thread::sleep_for(1ms);
            LoopbackPeer& self = *peerPointer;
            for (int i = 0; i < 2; ++i)  // CONNECT, SDKBuild
                self.replyDatagram(fd, ackTo(self.receiveDatagram(fd)));
            requests.push_back(self.receiveDatagram(fd));  // status read: not answered
            requests.push_back(self.receiveDatagram(fd));  // its resend: answered twice
            self.replyDatagram(fd, ackTo(requests.back(), freeSizesWithUsers(5)));
            self.replyDatagram(fd, ackTo(requests.back(), freeSizesWithUsers(6)));
            requests.push_back(self.receiveDatagram(fd));  // the next status read
            self.replyDatagram(fd, ackTo(requests.back(), freeSizesWithUsers(11)));
            const Packet exit = self.receiveDatagram(fd);
            self.replyDatagram(fd, ackTo(exit));
        });
        peerPointer = &peer;

        // Nothing listens for TCP on this port, so the connect goes on over UDP.
        ProtocolSdk sdk({}, quickTimings());
        ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        int32_t users = 0;
        ASSERT_TRUE(sdk.GetDeviceStatus(1, 2, users));
        EXPECT_EQ(users, 5);
        ASSERT_TRUE(sdk.GetDeviceStatus(1, 2, users));
        EXPECT_EQ(users, 11);
    }
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_NE(requests[2].replyId, requests[1].replyId);
}

// Closing the program must not hang on a terminal that ignores the goodbye.
TEST(ProtocolSdkAgainstScriptedTerminal, DestructorSaysGoodbyeWithinBoundedTime)
{
    std::uint16_t lastCommand = 0;
    bool closedAfterwards = false;
    {
        LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [&](int fd) {
            acceptSession(fd);
            lastCommand = LoopbackPeer::readStreamPacket(fd).command;  // left unanswered
            closedAfterwards = LoopbackPeer::readStreamPacket(fd).command == 0;
        });
        SessionTimings timings = quickTimings();
        timings.goodbye = 300ms;
        auto sdk = std::make_unique<ProtocolSdk>(std::filesystem::path(), timings);
        ASSERT_TRUE(sdk->ConnectNetwork("127.0.0.1", peer.port()));
        const auto start = std::chrono::steady_clock::now();
        sdk.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // bounded, not waiting for the peer
    }
    EXPECT_EQ(lastCommand, cmd::Exit);
    EXPECT_TRUE(closedAfterwards);
}

// A terminal that keeps no address option: over the network the address it was reached at
// serves; a refusal of anything else stays a refusal.
TEST(ProtocolSdkAgainstScriptedTerminal, AddressFallsBackToTheOneConnectedTo)
{
    LoopbackPeer peer(LoopbackPeer::Kind::Tcp, [](int fd) {
        acceptSession(fd);
        for (int i = 0; i < 2; ++i) {
            const Packet request = LoopbackPeer::readStreamPacket(fd);
            LoopbackPeer::writeStreamPacket(fd, Packet{cmd::AckError, PeerSession, request.replyId, {}});
        }
        LoopbackPeer::readStreamPacket(fd);  // EXIT
    });
    ProtocolSdk sdk({}, quickTimings());
    ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
    std::string text = "before";
    EXPECT_TRUE(sdk.ReadTerminalAddress(1, text));
    EXPECT_EQ(text, "127.0.0.1");
    text = "before";
    EXPECT_FALSE(sdk.ReadMacAddress(1, text));
    EXPECT_EQ(text, "before");
    int32_t error = 0;
    sdk.LastErrorCode(error);
    EXPECT_EQ(error, cmd::AckError);
}
