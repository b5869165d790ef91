/*
 * Starts the simulator as a separate process with one fault switch at a time and talks to it
 * through WireClient over TCP and UDP to see the fault appear. The faults are delayed replies,
 * dropped UDP datagrams, a connection closed part way through a bulk reply, corrupted checksums,
 * silence to one command, a chosen attendance record layout and a required comm key. Bulk reads
 * follow the same order each time: DataWrrq with the attendance selector, a data-stat reply giving
 * the size, then DataRdy with a read range covering it.
 */
#include "tests/sim/WireClient.h"
#include "tests/support/SimProcess.h"
#include "sdk/protocol/AttendanceRecords.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

TEST(FaultSwitch, DelayHoldsBackEveryReply)
{
    SimProcess sim({"--delay-ms", "400"});
    ASSERT_TRUE(sim.started());
    std::vector<WireClient> clients;
    clients.push_back(WireClient::tcp(sim.tcpPort()));
    clients.push_back(WireClient::udp(sim.udpPort()));
    for (WireClient& client : clients) {
        const auto start = Clock::now();
        // On both transports the CONNECT reply comes only after the configured 400 ms.
        ASSERT_TRUE(client.connect());
        EXPECT_GE(Clock::now() - start, 400ms);
    }
}

TEST(FaultSwitch, DropsEveryNthUdpDatagram)
{
    SimProcess sim({"--drop-udp-every", "3"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::udp(sim.udpPort());
    ASSERT_TRUE(client.connect());                   // datagram 1
    EXPECT_TRUE(client.request(cmd::GetVersion));    // datagram 2
    client.send(cmd::GetTime);                       // datagram 3: dropped
    // Nothing comes back within 500 ms because the simulator never received the third datagram.
    EXPECT_FALSE(client.receive(500ms));
    client.send(cmd::GetTime, {}, client.lastReplyId());  // the retry gets the reply
    EXPECT_TRUE(client.receive());
}

TEST(FaultSwitch, ClosesTheConnectionPartWayThroughABulkReply)
{
    SimProcess sim({"--records", "100", "--close-after-bulk-bytes", "1000"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    client.send(cmd::DataWrrq, attendanceSelector());
    // The data-stat reply gives the dataset size for 100 records, and the reads below ask for all
    // of it from offset 0.
    const std::uint32_t size = *parseDataStat(client.receive()->data);
    client.send(cmd::DataRdy, encodeReadRange({0, size}));
    // The TCP connection is closed after exactly 1000 bytes of the bulk reply.
    EXPECT_EQ(client.bytesUntilClosed(), 1000u);

    // On UDP the reply stops at the last whole datagram within the limit.
    WireClient udp = WireClient::udp(sim.udpPort());
    udp.connect();
    udp.send(cmd::DataWrrq, attendanceSelector());
    udp.receive();
    // The size from the TCP session is reused, since both sessions read the same simulator's 100
    // records.
    udp.send(cmd::DataRdy, encodeReadRange({0, size}));
    std::size_t total = 0;
    while (auto datagram = udp.receiveBytes(500ms))
        total += datagram->size();
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, 1000u);
}

TEST(FaultSwitch, CorruptsEveryNthChecksum)
{
    SimProcess sim({"--corrupt-checksum-every", "2"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    // The CONNECT reply is packet 1. With every second checksum corrupted, the replies at i = 0
    // and i = 2, packets 2 and 4, fail the strict check.
    ASSERT_TRUE(client.connect());  // packet 1
    for (int i = 0; i < 4; ++i) {
        client.send(cmd::GetVersion);
        const auto bytes = client.receiveBytes();
        ASSERT_TRUE(bytes);
        const bool corrupt = decodePacket(*bytes, ChecksumCheck::Strict).status == DecodeStatus::BadChecksum;
        EXPECT_EQ(corrupt, i % 2 == 0) << "packet " << i + 2;
        // Only the checksum is damaged, so a lenient decode still yields AckOk.
        EXPECT_EQ(decodePacket(*bytes, ChecksumCheck::Lenient).packet.command, cmd::AckOk);
    }
}

TEST(FaultSwitch, SilentToOneCommandOnly)
{
    SimProcess sim({"--silent-to", "201"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    client.send(cmd::GetTime);
    // The command named by --silent-to gets no reply, while other commands on the same connection
    // are still answered.
    EXPECT_FALSE(client.receive(500ms));
    EXPECT_TRUE(client.request(cmd::GetVersion));
}

TEST(FaultSwitch, RecordFormChangesTheServedLayout)
{
    for (const RecordForm form : {RecordForm::Tft40, RecordForm::Extended16, RecordForm::Compact8}) {
        // Each form is selected by passing its record size to --record-form.
        SimProcess sim({"--records", "200", "--record-form", std::to_string(recordSize(form))});
        ASSERT_TRUE(sim.started());
        WireClient client = WireClient::tcp(sim.tcpPort());
        client.connect();
        client.send(cmd::DataWrrq, attendanceSelector());
        const std::uint32_t size = *parseDataStat(client.receive()->data);
        // The dataset is a 4-byte prefix plus 200 records; a 16-byte form, for example, gives 4 +
        // 3200 = 3204 bytes.
        EXPECT_EQ(size, 4 + 200 * recordSize(form));
        client.send(cmd::DataRdy, encodeReadRange({0, size}));
        // The first packet after DataRdy is skipped, and the data itself arrives in the second.
        client.receive();
        const Packet data = *client.receive();
        // detectRecordForm must recognise the layout from the record bytes and the expected count
        // alone.
        EXPECT_EQ(detectRecordForm(*datasetRecords(data.data), 200), form);
    }
}

TEST(FaultSwitch, CommKeyRequiresAuthentication)
{
    SimProcess sim({"--comm-key", "1234"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    // With a comm key set, CONNECT is answered with AckUnauth but still assigns a non-zero
    // session.
    const auto connected = client.connect();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->command, cmd::AckUnauth);
    EXPECT_NE(connected->sessionId, 0);
    // Until Auth succeeds every command gets AckUnauth. The key is sent as a little-endian u32,
    // and a wrong key changes nothing.
    EXPECT_EQ(client.request(cmd::GetVersion)->command, cmd::AckUnauth);
    Bytes wrong, right;
    appendU32(wrong, 4321);
    appendU32(right, 1234);
    EXPECT_EQ(client.request(cmd::Auth, wrong)->command, cmd::AckUnauth);
    EXPECT_EQ(client.request(cmd::Auth, right)->command, cmd::AckOk);
    EXPECT_EQ(client.request(cmd::GetVersion)->command, cmd::AckOk);
}

} // namespace
