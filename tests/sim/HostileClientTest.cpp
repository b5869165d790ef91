// Clients that misbehave, on purpose or by mistake, against a real simulator process.
#include "tests/sim/WireClient.h"
#include "tests/support/SimProcess.h"
#include "sdk/protocol/Commands.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace std::chrono_literals;

namespace {

TEST(HostileClients, DatagramsOutsideASessionAreRefusedWithNoMoreThanTheySent)
{
    SimProcess sim({"--records", "3000"});
    ASSERT_TRUE(sim.started());
    WireClient stray = WireClient::udp(sim.udpPort());
    for (const std::uint16_t command : {cmd::Restart, cmd::PowerOff, cmd::AttLogRrq, cmd::GetVersion}) {
        stray.send(command);
        const auto reply = stray.receiveBytes(2s);
        ASSERT_TRUE(reply) << command;
        EXPECT_EQ(reply->size(), kHeaderSize) << command;
        EXPECT_EQ(decodePacket(*reply, ChecksumCheck::Strict).packet.command, cmd::AckUnauth) << command;
    }
    EXPECT_FALSE(stray.receiveBytes(300ms)) << "one refusal per datagram, nothing more";
}

} // namespace
