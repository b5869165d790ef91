/*
 * Starts the simulator as a separate process with SimProcess and drives it over TCP, UDP and a
 * serial link with WireClient, checking each reply with the protocol encoders and parsers. The
 * helpers read the attendance dataset in two ways. The buffered way sends DataWrrq, then ranges of
 * DataRdy, each answered by PrepareData, Data packets and AckOk, and ends with FreeData. The
 * legacy way sends AttLogRrq, answered by PrepareData and Data alone. Another helper polls the
 * state file the simulator writes. The tests cover the start line and usage, basic commands, how
 * large reads are cut up, one segment per reply, bulk replies that are never read, UDP reply
 * caching, state persistence, restart and power-off.
 */
#include "tests/sim/WireClient.h"
#include "tests/support/SimProcess.h"
#include "sdk/protocol/AttendanceRecords.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/DeviceTime.h"
#include "sdk/protocol/FreeSizes.h"
#include "sdk/protocol/OptionText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

using namespace protocol;
using namespace std::chrono_literals;

namespace {

// Gives each test its own directory under the system temp directory, named from the process id and
// the running test's name, so separate runs and separate tests do not share files. The directory
// is created if needed and never emptied.
std::string temporaryPath(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path()
        / ("yoklama-sim-test-" + std::to_string(getpid()) + "-"
           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Wraps one 32-bit value, in the byte order appendU32 writes, as a payload for commands such as
// SetTime, TestVoice and DisableDevice.
Bytes u32Data(std::uint32_t value)
{
    Bytes out;
    appendU32(out, value);
    return out;
}

// Reads the whole attendance dataset with 1503 and one 1504, checking the packet sequence.
Bytes readDataset(WireClient& client, std::uint32_t rangeSize = 0)
{
    const auto staged = client.request(cmd::DataWrrq, attendanceSelector());
    if (!staged)
        return {};
    // A Data reply means the whole dataset fit in one inline packet, so nothing is staged and no
    // ranged read or FreeData follows.
    if (staged->command == cmd::Data)
        return staged->data;
    EXPECT_EQ(staged->command, cmd::AckOk);
    // If the staged size cannot be parsed it becomes 0, the range loop is skipped and only
    // FreeData is sent.
    const std::uint32_t size = parseDataStat(staged->data).value_or(0);
    // rangeSize 0 reads the whole staged size as one range. For example, size 80004 with rangeSize
    // 3000 gives 26 full ranges and a last one of 2004 bytes.
    const std::uint32_t step = rangeSize ? rangeSize : size;
    Bytes dataset;
    for (std::uint32_t offset = 0; offset < size; offset += step) {
        const std::uint32_t length = std::min(step, size - offset);
        client.send(cmd::DataRdy, encodeReadRange({offset, length}));
        // This is read straight after the send, so it is the DataRdy's id, and every packet of
        // this range's reply must carry it.
        const std::uint16_t replyId = client.lastReplyId();
        const auto prepare = client.receive();
        EXPECT_TRUE(prepare && prepare->command == cmd::PrepareData && prepare->replyId == replyId);
        // PrepareData must announce exactly the length requested for this range.
        EXPECT_EQ(prepare ? parsePrepareData(prepare->data) : std::nullopt, length);
        std::size_t got = 0;
        for (;;) {
            const auto packet = client.receive();
            if (!packet) {
                ADD_FAILURE() << "bulk reply stopped after " << got << " of " << length << " bytes";
                return dataset;
            }
            EXPECT_EQ(packet->replyId, replyId);
            // AckOk closes one range's reply. The Data packets before it must add up to the range
            // length.
            if (packet->command == cmd::AckOk)
                break;
            EXPECT_EQ(packet->command, cmd::Data);
            dataset.insert(dataset.end(), packet->data.begin(), packet->data.end());
            got += packet->data.size();
        }
        EXPECT_EQ(got, length);
    }
    // Releases the staged dataset once every range has been read.
    EXPECT_EQ(client.request(cmd::FreeData)->command, cmd::AckOk);
    return dataset;
}

// Sends CMD_ATTLOG_RRQ and reads CMD_PREPARE_DATA and the CMD_DATA packets up to the
// announced size; empty when the sequence breaks off.
std::vector<Packet> legacyLogRead(WireClient& client)
{
    client.send(cmd::AttLogRrq);
    const auto prepare = client.receive();
    // The announced size is parsed again below and counted down. The PrepareData packet stays
    // first in the result so callers can check what it announced.
    if (!prepare || prepare->command != cmd::PrepareData || !parsePrepareData(prepare->data)) {
        ADD_FAILURE() << "no CMD_PREPARE_DATA";
        return {};
    }
    std::vector<Packet> packets = {*prepare};
    std::size_t left = *parsePrepareData(prepare->data);
    while (left > 0) {
        const auto packet = client.receive();
        // A packet larger than what is left counts as a broken sequence, so the count never goes
        // below zero.
        if (!packet || packet->command != cmd::Data || packet->data.size() > left) {
            ADD_FAILURE() << "the legacy read broke off with " << left << " bytes to come";
            return {};
        }
        EXPECT_EQ(packet->replyId, prepare->replyId);
        left -= packet->data.size();
        packets.push_back(*packet);
    }
    // Only Data packets follow the first one. No closing AckOk is read, and callers check that
    // none arrives by sending their next request.
    return packets;
}

// Reads the state file until `holds` is true of it or five seconds have passed.
bool stateBecomes(const SimProcess& sim, const std::function<bool(const nlohmann::json&)>& holds)
{
    // Polls every 50 ms. holds is tested before the deadline, so a state that is already true
    // returns at once.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!holds(sim.stateJson())) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(Simulator, StartLineNamesExactlyTheListenersItOpened)
{
    // The simulator creates its serial link at this path. It must be gone once every SimProcess
    // below has gone out of scope.
    const std::string link = temporaryPath("ttyS-sim");
    const struct {
        std::vector<std::string> arguments;
        std::string pattern;
    } cases[] = {
        {{}, R"(listening tcp=127\.0\.0\.1:\d+ udp=127\.0\.0\.1:\d+)"},
        {{"--tcp-only"}, R"(listening tcp=127\.0\.0\.1:\d+)"},
        {{"--udp-only"}, R"(listening udp=127\.0\.0\.1:\d+)"},
        {{"--serial-link", link}, R"(listening tcp=127\.0\.0\.1:\d+ udp=127\.0\.0\.1:\d+ serial=)" + link},
    };
    // Each SimProcess goes out of scope at the end of its iteration, before the next one starts
    // and before the link check.
    for (const auto& c : cases) {
        SimProcess sim(c.arguments);
        EXPECT_TRUE(std::regex_match(sim.startLine(), std::regex(c.pattern))) << sim.startLine();
    }
    // symlink_status looks at the link itself, so a dangling link left behind still counts as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "the serial link stays behind";

    // A client falling back from TCP to UDP finds the terminal on the same port.
    SimProcess both;
    EXPECT_EQ(both.tcpPort(), both.udpPort());
}

TEST(Simulator, HelpPrintsTheUsage)
{
    const SimExit help = runSimToExit({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind starting at position 0 can only match at the start, so this checks that the output
    // begins with the usage line.
    EXPECT_EQ(help.output.rfind("usage: yoklama-sim", 0), 0u) << help.output;
    const SimExit wrong = runSimToExit({"--bogus"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("unknown argument: --bogus"), std::string::npos) << wrong.output;
}

TEST(Simulator, AnswersTheBasicsOnEveryTransport)
{
    const std::string link = temporaryPath("ttyS-sim");
    SimProcess sim({"--serial-link", link, "--records", "3"});
    ASSERT_TRUE(sim.started());
    // The same checks run unchanged over all three transports, so each transport must answer in
    // the same way.
    std::vector<WireClient> clients;
    clients.push_back(WireClient::tcp(sim.tcpPort()));
    clients.push_back(WireClient::udp(sim.udpPort()));
    clients.push_back(WireClient::serial(sim.serialPath()));
    for (WireClient& client : clients) {
        ASSERT_TRUE(client.isOpen());
        const auto connected = client.connect();
        ASSERT_TRUE(connected);
        EXPECT_EQ(connected->command, cmd::AckOk);
        EXPECT_NE(connected->sessionId, 0);
        EXPECT_EQ(client.connect()->sessionId, connected->sessionId) << "a repeated CONNECT keeps the session";

        const auto version = client.request(cmd::GetVersion);
        ASSERT_TRUE(version);
        // A reply carries the id of the request it answers.
        EXPECT_EQ(version->replyId, client.lastReplyId());
        EXPECT_EQ(parseOptionName(version->data), "Ver 6.81  Apr 28 2015");
        const auto platform = client.request(cmd::OptionsRrq, encodeOptionName("~Platform"));
        EXPECT_EQ(parseOptionPair(platform->data)->value, "YK100_TFT");
        const auto vendor = client.request(cmd::OptionsRrq, encodeOptionName("~OEMVendor"));
        EXPECT_EQ(parseOptionPair(vendor->data)->value, "Yoklama");
        // An option the terminal lacks is refused with AckError. An unknown command number gets
        // AckUnknown.
        EXPECT_EQ(client.request(cmd::OptionsRrq, encodeOptionName("~T9FunOn"))->command, cmd::AckError);
        EXPECT_EQ(client.request(4321)->command, cmd::AckUnknown);

        const auto sizes = client.request(cmd::GetFreeSizes);
        // The free-sizes reply is a fixed 92 bytes. Each remaining count must equal capacity minus
        // used, and --records 3 gives three attendance records.
        ASSERT_EQ(sizes->data.size(), 92u);
        EXPECT_EQ(freeSizesField(sizes->data, FreeAttendanceRecords), 3);
        EXPECT_EQ(*freeSizesField(sizes->data, FreeRemainingAttendance),
                  *freeSizesField(sizes->data, FreeAttendanceCapacity) - 3);
        EXPECT_EQ(*freeSizesField(sizes->data, FreeRemainingUsers),
                  *freeSizesField(sizes->data, FreeUserCapacity) - *freeSizesField(sizes->data, FreeUsers));

        const auto time = client.request(cmd::GetTime);
        ASSERT_EQ(time->data.size(), 4u);
        // The time is one 32-bit device-time value and must decode to a date that can be encoded
        // again.
        EXPECT_TRUE(isEncodable(decodeDeviceTime(readU32(time->data, 0))));

        // Three records fit in one inline CMD_DATA.
        const Bytes dataset = readDataset(client);
        const auto records = datasetRecords(dataset);
        ASSERT_TRUE(records);
        // 120 bytes is three records in the default 40-byte form, which the next test detects as
        // Tft40.
        EXPECT_EQ(records->size(), 120u);
        EXPECT_EQ(client.request(cmd::Exit)->command, cmd::AckOk);
    }
}

TEST(Simulator, ServesLargeLogsInRangesOverTcpAndInSmallDatagramsOverUdp)
{
    SimProcess sim({"--records", "2000", "--seed", "7"});
    ASSERT_TRUE(sim.started());
    WireClient tcp = WireClient::tcp(sim.tcpPort());
    tcp.connect();
    const Bytes whole = readDataset(tcp);
    // A 4-byte prefix followed by 2000 records of 40 bytes makes 80004 bytes.
    ASSERT_EQ(whole.size(), 4u + 2000 * 40);
    const auto records = *datasetRecords(whole);
    EXPECT_EQ(detectRecordForm(records, 2000), RecordForm::Tft40);
    // Spot-checks every 199th record: 11 records, from 0 to 1990.
    for (std::size_t i = 0; i < 2000; i += 199)
        EXPECT_TRUE(isPlausible(*decodeRecord(records, RecordForm::Tft40, i))) << i;
    // With 3000-byte ranges the 80004 bytes take 27 reads, and joined together they must equal the
    // single-range read.
    EXPECT_EQ(readDataset(tcp, 3000), whole) << "ranged reads give the same bytes";

    WireClient udp = WireClient::udp(sim.udpPort());
    udp.connect();
    // The first reply, which carries the staged size, is only checked for arrival, because the
    // whole known size is requested next.
    udp.send(cmd::DataWrrq, attendanceSelector());
    ASSERT_TRUE(udp.receive());
    // One range covers the whole dataset, and the simulator must cut it into datagrams of at most
    // 1032 bytes each.
    udp.send(cmd::DataRdy, encodeReadRange({0, std::uint32_t(whole.size())}));
    Bytes viaUdp;
    for (;;) {
        const auto datagram = udp.receiveBytes();
        ASSERT_TRUE(datagram);
        EXPECT_LE(datagram->size(), 1032u);
        // Raw datagrams are read so that each one's size can be bounded. Decoding then checks the
        // checksum strictly.
        const Packet packet = decodePacket(*datagram, ChecksumCheck::Strict).packet;
        if (packet.command == cmd::AckOk)
            break;
        if (packet.command == cmd::Data)
            viaUdp.insert(viaUdp.end(), packet.data.begin(), packet.data.end());
    }
    EXPECT_EQ(viaUdp, whole);
}

TEST(Simulator, LegacyLogReadSendsKilobyteChunksAndNothingAfterThem)
{
    SimProcess sim({"--records", "100"});
    ASSERT_TRUE(sim.started());
    std::vector<WireClient> clients;
    clients.push_back(WireClient::tcp(sim.tcpPort()));
    clients.push_back(WireClient::udp(sim.udpPort()));
    for (WireClient& client : clients) {
        client.connect();
        const std::vector<Packet> packets = legacyLogRead(client);
        ASSERT_FALSE(packets.empty());
        // PrepareData must announce the whole dataset: 4 bytes plus 100 records of 40 bytes, 4004
        // bytes.
        EXPECT_EQ(parsePrepareData(packets.front().data), 4u + 100 * 40);
        std::size_t total = 0;
        for (std::size_t i = 1; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].command, cmd::Data);
            // Chunks are at most 1024 bytes, so 4004 bytes take at least four Data packets.
            EXPECT_LE(packets[i].data.size(), 1024u);
            total += packets[i].data.size();
        }
        EXPECT_EQ(total, 4u + 100 * 40);
        // The next packet answers the next request: no ACK_OK trails the data.
        const auto version = client.request(cmd::GetVersion);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->replyId, client.lastReplyId());
        EXPECT_EQ(parseOptionName(version->data), "Ver 6.81  Apr 28 2015");
    }
}

TEST(Simulator, EveryReplyPacketTravelsInASegmentOfItsOwn)
{
    SimProcess sim({"--records", "100"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    // dataSegmentsIn counts incoming segments that carried data. The difference across an exchange
    // shows how many segments its replies used.
    std::uint32_t before = client.dataSegmentsIn();
    const std::size_t legacyPackets = legacyLogRead(client).size();
    // 4004 bytes in 1024-byte chunks gives three full chunks and one of 932, plus PrepareData, so
    // five packets.
    EXPECT_EQ(legacyPackets, 5u) << "PREPARE_DATA and four CMD_DATA";
    EXPECT_EQ(client.dataSegmentsIn() - before, legacyPackets);

    client.send(cmd::DataWrrq, attendanceSelector());
    const std::uint32_t size = *parseDataStat(client.receive()->data);
    before = client.dataSegmentsIn();
    client.send(cmd::DataRdy, encodeReadRange({0, size}));
    // A whole-dataset range of 4004 bytes must come back as PrepareData, one Data and AckOk, in
    // three segments.
    for (const std::uint16_t expected : {cmd::PrepareData, cmd::Data, cmd::AckOk}) {
        const auto packet = client.receive();
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->command, expected);
    }
    EXPECT_EQ(client.dataSegmentsIn() - before, 3u);
}

TEST(Simulator, LegacyLogSwitchRefusesTheBufferedRead)
{
    SimProcess sim({"--records", "100", "--legacy-log"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    // With --legacy-log the buffered read is refused, but the legacy read still serves all 4004
    // bytes.
    EXPECT_EQ(client.request(cmd::DataWrrq, attendanceSelector())->command, cmd::AckError);
    const std::vector<Packet> packets = legacyLogRead(client);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(parsePrepareData(packets.front().data), 4u + 100 * 40);
}

TEST(Simulator, ABulkReplyNobodyReadsDoesNotHoldUpOtherClients)
{
    // 300000 records of 40 bytes make a staged dataset of about 12 MB, which the greedy client
    // requests and never reads.
    SimProcess sim({"--records", "300000"});
    ASSERT_TRUE(sim.started());
    WireClient greedy = WireClient::tcp(sim.tcpPort());
    greedy.connect();
    greedy.send(cmd::DataWrrq, attendanceSelector());
    const std::uint32_t size = *parseDataStat(greedy.receive()->data);
    greedy.send(cmd::DataRdy, encodeReadRange({0, size}));  // 12 MB, never read

    WireClient other = WireClient::tcp(sim.tcpPort());
    ASSERT_TRUE(other.connect());
    // A distinct session id shows that a second connection was accepted and served while the
    // unread reply is pending.
    EXPECT_NE(other.sessionId(), greedy.sessionId());
    WireClient peer = WireClient::udp(sim.udpPort());
    ASSERT_TRUE(peer.connect());
    // Both a TCP client and a UDP client must keep getting answers, again and again.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(other.request(cmd::GetVersion));
        EXPECT_TRUE(peer.request(cmd::GetVersion));
    }
}

TEST(Simulator, RepeatedUdpRequestGetsTheSameReplyAgain)
{
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::udp(sim.udpPort());
    client.connect();
    client.send(cmd::GetTime);
    const auto first = client.receiveBytes();
    std::this_thread::sleep_for(1100ms);  // the clock moves on; the cached reply does not
    // Resending with the previous reply id makes the datagram a repeat. The reply must be the
    // earlier bytes, even though the clock has moved on.
    client.send(cmd::GetTime, {}, client.lastReplyId());
    const auto again = client.receiveBytes();
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*again, *first);
    // A new request with a new id gets a time more than a second later, so the equal bytes above
    // came from the cache.
    EXPECT_NE(client.request(cmd::GetTime)->data, decodePacket(*first, ChecksumCheck::Strict).packet.data);
}

TEST(Simulator, StateFileRecordsWhatClientsChanged)
{
    const std::string state = temporaryPath("state.json");
    std::filesystem::remove(state);
    SimProcess sim({"--state", state, "--records", "2"});
    ASSERT_TRUE(sim.started());
    // The state file exists as soon as the simulator starts, holding the 2 generated records,
    // LockOn at "5" and an empty command list.
    const auto initial = sim.stateJson();
    ASSERT_EQ(initial["records"].size(), 2u);
    EXPECT_EQ(initial["options"]["LockOn"], "5");
    EXPECT_TRUE(initial["commands"].empty());

    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    const DeviceDateTime set{2024, 2, 29, 8, 30, 0};
    // Factory items such as ~SerialNumber and unknown option names are refused. A 4-byte TestVoice
    // payload is accepted and a 5-byte one refused.
    const struct {
        std::uint16_t command;
        Bytes data;
        std::uint16_t expected;
    } steps[] = {
        {cmd::OptionsWrq, encodeOptionPair("LockOn", "9"), cmd::AckOk},
        {cmd::OptionsWrq, encodeOptionPair("~SerialNumber", "X"), cmd::AckError},  // factory item
        {cmd::OptionsWrq, encodeOptionPair("NoSuchOption", "1"), cmd::AckError},
        {cmd::RefreshOption, {}, cmd::AckOk},
        {cmd::SetTime, u32Data(*encodeDeviceTime(set)), cmd::AckOk},
        {cmd::RefreshData, {}, cmd::AckOk},
        {cmd::ClearAdmin, {}, cmd::AckOk},
        {cmd::ClearLcd, {}, cmd::AckOk},
        {cmd::TestVoice, u32Data(0), cmd::AckOk},
        {cmd::TestVoice, Bytes(5, 1), cmd::AckError},
    };
    for (const auto& step : steps)
        EXPECT_EQ(client.request(step.command, step.data)->command, step.expected) << step.command;

    // The clock now runs from the time set.
    const DeviceDateTime now = decodeDeviceTime(readU32(client.request(cmd::GetTime)->data, 0));
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.day, 29);
    EXPECT_EQ(now.hour, 8);
    // The clock keeps running from 08:30:00, so a minute's drift during the test is allowed.
    EXPECT_LE(now.minute, 31);

    const auto after = sim.stateJson();
    EXPECT_EQ(after["options"]["LockOn"], "9");
    EXPECT_FALSE(after["options"].contains("NoSuchOption"));
    EXPECT_EQ(after["counts"]["admins"], 0);
    // A time that was set is stored as a non-zero clockOffsetSeconds.
    EXPECT_NE(after["clockOffsetSeconds"], 0);
    EXPECT_EQ(after["records"], initial["records"]);
    // Only commands that changed something appear, in order. Refused writes, RefreshOption,
    // RefreshData and the refused TestVoice leave no entry, and the voice entry holds its payload
    // in hex and its index.
    const nlohmann::json expectedCommands = {
        {{"command", "set option"}, {"option", "LockOn=9"}},
        {{"command", "set time"}, {"time", "2024-02-29 08:30:00"}},
        {{"command", "clear administrators"}},
        {{"command", "clear display"}},
        {{"command", "voice"}, {"data", "00000000"}, {"index", 0}},
    };
    EXPECT_EQ(after["commands"], expectedCommands);
    // Saving leaves no temporary file beside the state file.
    EXPECT_FALSE(std::filesystem::exists(state + ".tmp"));

    // A restart from the same file keeps what was changed and the records.
    ASSERT_EQ(sim.stop(), 0);
    // The second process gets no --records, so the records it serves can only come from the file.
    SimProcess again({"--state", state});
    ASSERT_TRUE(again.started());
    WireClient reader = WireClient::tcp(again.tcpPort());
    reader.connect();
    EXPECT_EQ(parseOptionPair(reader.request(cmd::OptionsRrq, encodeOptionName("LockOn"))->data)->value, "9");
    EXPECT_EQ(freeSizesField(reader.request(cmd::GetFreeSizes)->data, FreeAttendanceRecords), 2);
}

TEST(Simulator, StateFileTellsWhetherTheTerminalIsEnabled)
{
    const std::string state = temporaryPath("state.json");
    std::filesystem::remove(state);
    // --restart-seconds 0 lets the Restart at the end come back with no refusal period.
    SimProcess sim({"--state", state, "--restart-seconds", "0"});
    ASSERT_TRUE(sim.started());
    auto enabled = [&sim] { return sim.stateJson()["enabled"]; };
    // enabled() reads the state file again on each call, so each check sees the state after the
    // previous reply.
    EXPECT_EQ(enabled(), true);
    {
        WireClient client = WireClient::tcp(sim.tcpPort());
        client.connect();
        EXPECT_EQ(client.request(cmd::DisableDevice)->command, cmd::AckOk);
        EXPECT_EQ(enabled(), false);
        EXPECT_EQ(client.request(cmd::EnableDevice)->command, cmd::AckOk);
        EXPECT_EQ(enabled(), true);
        client.request(cmd::DisableDevice);
        client.request(cmd::Exit);
    }
    // Gives the simulator time to notice the session ending and save the file.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(enabled(), false) << "a session that ends leaves the terminal locked";

    // A timeout enables the terminal again by itself, with nobody asking.
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    // A DisableDevice that carries a 32-bit payload is expected to lift by itself. stateBecomes
    // waits up to five seconds for that.
    client.request(cmd::DisableDevice, u32Data(1));
    EXPECT_EQ(enabled(), false);
    EXPECT_TRUE(stateBecomes(sim, [](const nlohmann::json& j) { return j["enabled"] == true; }));

    client.request(cmd::DisableDevice);
    client.send(cmd::Restart);
    // Waits for the restart to close the connection before polling the state.
    EXPECT_TRUE(client.bytesUntilClosed());
    EXPECT_TRUE(stateBecomes(sim, [](const nlohmann::json& j) { return j["enabled"] == true; }))
        << "a restart comes back enabled";
}

TEST(Simulator, RecordsFromTheStateFileAreServedAsWritten)
{
    const std::string state = temporaryPath("state.json");
    {
        std::ofstream out(state);
        // Two records written by hand, one dated far ahead in 2099, in the same key layout that
        // the simulator saves.
        out << R"({"records": [{"user": "999111333", "verify": 1, "state": 0, "time": "2018-06-25 17:50:35", "workcode": 0},
                               {"user": "42", "verify": 2, "state": 5, "time": "2099-12-31 23:59:59", "workcode": 0}]})";
    }
    SimProcess sim({"--state", state});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    const Bytes dataset = readDataset(client);
    const auto records = *datasetRecords(dataset);
    // Exactly the two records from the file are served, in file order, in the default 40-byte
    // form.
    ASSERT_EQ(recordCount(records, RecordForm::Tft40), 2u);
    const auto first = *decodeRecord(records, RecordForm::Tft40, 0);
    EXPECT_EQ(first.userId, "999111333");
    EXPECT_EQ(first.time, 0x2368B36Bu);
    const auto second = *decodeRecord(records, RecordForm::Tft40, 1);
    EXPECT_EQ(second.userId, "42");
    EXPECT_EQ(second.state, 5);
    EXPECT_EQ(second.verify, 2);
}

TEST(Simulator, RestartDropsEveryConnectionAndRefusesForAWhile)
{
    const std::string state = temporaryPath("state.json");
    std::filesystem::remove(state);
    SimProcess sim({"--restart-seconds", "2", "--state", state});
    ASSERT_TRUE(sim.started());
    WireClient bystander = WireClient::tcp(sim.tcpPort());
    bystander.connect();
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    client.send(cmd::Restart);
    EXPECT_EQ(client.bytesUntilClosed(), 0u) << "no reply, then the connection closes";
    // A restart drops every connection, not only the one that asked for it.
    EXPECT_EQ(bystander.bytesUntilClosed(), 0u);

    // During the 2-second refusal period a new TCP connection fails, and a UDP CONNECT gets no
    // reply within 500 ms.
    EXPECT_FALSE(WireClient::tcp(sim.tcpPort()).isOpen()) << "connections are refused while restarting";
    WireClient udp = WireClient::udp(sim.udpPort());
    udp.send(cmd::Connect);
    EXPECT_FALSE(udp.receive(500ms)) << "datagrams are ignored while restarting";

    // Once the full 2 seconds have passed, new connections must be accepted again.
    std::this_thread::sleep_for(2s);
    WireClient later = WireClient::tcp(sim.tcpPort());
    ASSERT_TRUE(later.isOpen());
    EXPECT_TRUE(later.connect());
    // The restart is logged as the only command.
    EXPECT_EQ(sim.stateJson()["commands"], nlohmann::json::parse(R"([{"command": "restart"}])"));
}

TEST(Simulator, PowerOffAcknowledgesThenFallsSilent)
{
    const std::string state = temporaryPath("state.json");
    std::filesystem::remove(state);
    SimProcess sim({"--state", state});
    ASSERT_TRUE(sim.started());
    WireClient other = WireClient::udp(sim.udpPort());
    other.connect();
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    // PowerOff is acknowledged, and the session can still exit normally before the connection
    // closes.
    EXPECT_EQ(client.request(cmd::PowerOff)->command, cmd::AckOk);
    EXPECT_EQ(client.request(cmd::Exit)->command, cmd::AckOk);
    EXPECT_EQ(client.bytesUntilClosed(), 0u);

    other.send(cmd::GetVersion);
    // After power-off the earlier UDP session gets no answer either, and neither does a new TCP
    // client.
    EXPECT_FALSE(other.receive(500ms)) << "a switched-off terminal answers nobody";
    WireClient late = WireClient::tcp(sim.tcpPort());
    late.send(cmd::Connect);
    EXPECT_FALSE(late.receive(500ms));
    EXPECT_EQ(sim.stateJson()["commands"], nlohmann::json::parse(R"([{"command": "power off"}])"));
}

} // namespace
