// Clients that misbehave, on purpose or by mistake, against a real simulator process: each
// must leave the simulator serving everyone else promptly within bounded memory.
#include "tests/sim/HostileClients.h"
#include "tests/support/SimProcess.h"
#include "sdk/protocol/Commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace protocol;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A well-behaved client connects and reads the version over TCP and UDP, each within `bound`.
void expectServed(const SimProcess& sim, std::chrono::milliseconds bound)
{
    std::vector<WireClient> clients;
    clients.push_back(WireClient::tcp(sim.tcpPort()));
    clients.push_back(WireClient::udp(sim.udpPort()));
    for (WireClient& client : clients) {
        const auto start = Clock::now();
        const auto connected = client.connect(bound);
        ASSERT_TRUE(connected) << "no answer to CONNECT";
        EXPECT_EQ(connected->command, cmd::AckOk);
        const auto version = client.request(cmd::GetVersion);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->command, cmd::AckOk);
        EXPECT_LT(Clock::now() - start, bound);
    }
}

TEST(HostileClients, LeaveTheSimulatorServingOthersInBoundedMemory)
{
    // AddressSanitizer holds freed memory in a quarantine (256 MB by default) that would count
    // as the simulator's own; a small one leaves the peak to what the simulator keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":quarantine_size_mb=4").c_str(), 1);
    // Far below what these cases cost before they were bounded (hundreds of MB), and well
    // above what the simulator with 100 000 records needs under the sanitizers (about 20 MB).
    constexpr double PeakMemoryBoundMb = 64;
    for (const HostileClient& c : hostileClients()) {
        SCOPED_TRACE(c.what);
        SimProcess sim(c.simulatorArguments);
        ASSERT_TRUE(sim.started());
        std::vector<WireClient> attackers;
        c.attack(sim.tcpPort(), sim.pid(), attackers);
        if (c.passive) {
            const auto before = cpuTimeOf(sim.pid());
            std::this_thread::sleep_for(500ms);
            EXPECT_LT(cpuTimeOf(sim.pid()) - before, 150ms) << "the simulator spins while waiting";
        }
        expectServed(sim, 6s);
        EXPECT_LT(peakResidentMbOf(sim.pid()), PeakMemoryBoundMb);
    }
}

TEST(HostileClients, DatagramsOutsideASessionAreRefusedWithNoMoreThanTheySent)
{
    SimProcess sim({"--records", "3000"});
    ASSERT_TRUE(sim.started());
    WireClient stray = WireClient::udp(sim.udpPort());
    for (const std::uint16_t command : {cmd::Restart, cmd::PowerOff, cmd::AttLogRrq, cmd::GetVersion}) {
        stray.send(command);
        const auto reply = stray.receiveBytes(2s);
        ASSERT_TRUE(reply) << command;
        EXPECT_EQ(reply->size(), HeaderSize) << command;
        EXPECT_EQ(decodePacket(*reply, ChecksumCheck::Strict).packet.command, cmd::AckUnauth) << command;
    }
    EXPECT_FALSE(stray.receiveBytes(300ms)) << "one refusal per datagram, nothing more";
}

TEST(HostileClients, AClientThatClosesItsSendingSideGetsEveryReply)
{
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    for (int i = 0; i < 100; ++i)
        client.send(cmd::GetVersion);
    client.shutdownSending();
    int replies = 0;
    while (const auto reply = client.receive(5s)) {
        EXPECT_EQ(reply->command, cmd::AckOk);
        ++replies;
    }
    EXPECT_EQ(replies, 100);
}

TEST(HostileClients, AnOversizedRequestFrameEndsTheConnection)
{
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    ASSERT_TRUE(client.connect());
    Bytes header = {0x50, 0x50, 0x82, 0x7D};
    appendU32(header, 65 * 1024);
    client.sendRaw(header);
    EXPECT_TRUE(client.bytesUntilClosed());
}

TEST(HostileClients, IdleClientsAreLetGo)
{
    SimProcess sim({"--idle-seconds", "1"});
    ASSERT_TRUE(sim.started());
    WireClient tcp = WireClient::tcp(sim.tcpPort());
    ASSERT_TRUE(tcp.connect());
    WireClient udp = WireClient::udp(sim.udpPort());
    ASSERT_TRUE(udp.connect());
    EXPECT_EQ(tcp.bytesUntilClosed(4s), 0u) << "a silent connection is closed";
    const auto late = udp.request(cmd::GetVersion);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->command, cmd::AckUnauth) << "a silent UDP session is forgotten";
}

} // namespace
