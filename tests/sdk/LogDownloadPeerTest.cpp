// Downloading the attendance log from a scripted terminal: how the terminal is held and
// released, and the ways terminals answer that the simulator does not show.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LogTerminalPeer.h"
#include "sdk/ProtocolSdk.h"
#include "sdk/StagedTableRead.h"
#include "sdk/protocol/AttendanceRecords.h"
#include "sdk/protocol/DeviceTime.h"

using namespace std::chrono_literals;
using protocol::Bytes;
namespace cmd = protocol::cmd;

namespace {

// `count` records in `form` whose enroll numbers are 1000, 1001, ...
Bytes datasetOf(std::size_t count, protocol::RecordForm form = protocol::RecordForm::Tft40)
{
    Bytes records;
    for (std::size_t i = 0; i < count; ++i)
        protocol::appendRecord(records,
                               {std::uint16_t(i + 1), std::to_string(1000 + i), 1, std::uint8_t(i % 6),
                                *protocol::encodeDeviceTime({2024, 3, 5, 8, 7, 9}), 0},
                               form);
    Bytes dataset;
    protocol::appendU32(dataset, std::uint32_t(records.size()));
    dataset.insert(dataset.end(), records.begin(), records.end());
    return dataset;
}

// The enroll numbers of a loaded log, in order.
std::vector<std::string> walkLog(ProtocolSdk& sdk)
{
    std::vector<std::string> users;
    std::string user;
    int32_t v[9];
    while (sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
        users.push_back(user);
    return users;
}

int32_t lastError(ProtocolSdk& sdk)
{
    int32_t error = 0;
    sdk.LastErrorCode(error);
    return error;
}

// The commands from the staging request on.
std::vector<std::uint16_t> fromStaging(const std::vector<std::uint16_t>& commands)
{
    const auto staging = std::find(commands.begin(), commands.end(), cmd::DataWrrq);
    return {staging, commands.end()};
}

} // namespace

std::vector<std::string> usersFrom(std::size_t first, std::size_t count)
{
    std::vector<std::string> users;
    for (std::size_t i = 0; i < count; ++i)
        users.push_back(std::to_string(first + i));
    return users;
}

// However a terminal packs its answers, the log arrives whole, and the next range is asked
// for only once the last one is in.
TEST(LogDownloadFromPeer, ReadsOneRangeAtATimeHoweverTheAnswersArePacked)
{
    const Bytes dataset = datasetOf(5000);  // 200 004 bytes: four 64 KiB ranges
    struct Case {
        const char* name;
        bool oneSegment;
        std::size_t dataChunk;
    };
    const Case cases[] = {
        {"a write per packet, 1 KiB data packets", false, 1024},
        {"a write per packet, one data packet per range", false, std::size_t(1) << 30},
        {"every answer in one segment", true, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTerminalPeer peer({.dataset = dataset, .count = 5000, .oneSegment = c.oneSegment, .dataChunk = c.dataChunk});
        {
            ProtocolSdk sdk({}, quickTimings());
            ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
            ASSERT_TRUE(sdk.LoadAttendanceLog(1)) << lastError(sdk);
            EXPECT_EQ(walkLog(sdk), usersFrom(1000, 5000));
        }
        const auto commands = peer.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), cmd::DataRdy), 4);
        EXPECT_EQ(peer.requestsAhead(), 0);
    }
}

// A terminal that will not stage its log serves it through the legacy read, whether or not
// it closes that with an ACK_OK, and however it packs the answer.
TEST(LogDownloadFromPeer, FallsBackToTheLegacyReadWhenStagingIsRefused)
{
    struct Case {
        const char* name;
        bool ackAfterLegacy;
        bool oneSegment;
    };
    const Case cases[] = {
        {"no ACK after the data", false, false},
        {"an ACK after the data", true, false},
        {"an ACK after the data, all in one segment", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTerminalPeer peer({.dataset = datasetOf(3000),
                              .count = 3000,
                              .refuseStaging = true,
                              .ackAfterLegacy = c.ackAfterLegacy,
                              .oneSegment = c.oneSegment});
        {
            ProtocolSdk sdk({}, quickTimings());
            ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
            ASSERT_TRUE(sdk.LoadAttendanceLog(1)) << lastError(sdk);
            EXPECT_EQ(walkLog(sdk), usersFrom(1000, 3000));
            // The session goes on: a stray ACK is not taken for the next answer.
            int32_t records = 0;
            EXPECT_TRUE(sdk.GetDeviceStatus(1, 6, records)) << lastError(sdk);
            EXPECT_EQ(records, 3000);
        }
        EXPECT_EQ(fromStaging(peer.commands()),
                  (std::vector<std::uint16_t>{cmd::DataWrrq, cmd::AttLogRrq, cmd::FreeData, cmd::EnableDevice,
                                              cmd::GetFreeSizes, cmd::Exit}));
    }
}

// Records that look like no terminal's still load when the free sizes' count fixes their form.
TEST(LogDownloadFromPeer, ImplausibleRecordsLoadWhenTheCountFixesTheirForm)
{
    Bytes dataset;
    protocol::appendU32(dataset, 4000);
    dataset.resize(4004, 0xFF);  // user ids of 0xFF bytes, state 255, years past 2099
    struct Case {
        std::int32_t count;
        std::size_t records;
    };
    for (const Case c : {Case{100, 100}, Case{250, 250}}) {
        SCOPED_TRACE(c.count);
        LogTerminalPeer peer({.dataset = dataset, .count = c.count});
        ProtocolSdk sdk({}, quickTimings());
        ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        ASSERT_TRUE(sdk.LoadAttendanceLog(1)) << lastError(sdk);
        EXPECT_EQ(walkLog(sdk).size(), c.records);
    }
}

// A log whose length field, size and record count do not agree fails whole: no record is
// dropped or made up without a word, and the terminal is released all the same.
TEST(LogDownloadFromPeer, ALogThatDisagreesWithItselfFailsWhole)
{
    Bytes shortHeader = datasetOf(100);
    protocol::writeU32(shortHeader.data(), 50 * 40);  // says 50 records while 100 follow
    struct Case {
        const char* name;
        Bytes dataset;
        std::int32_t count;
    };
    const Case cases[] = {
        {"length field short of the records", shortHeader, 100},
        {"count one short", datasetOf(100), 99},
        {"count of none", datasetOf(100), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTerminalPeer peer({.dataset = c.dataset, .count = c.count});
        ProtocolSdk sdk({}, quickTimings());
        ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        EXPECT_FALSE(sdk.LoadAttendanceLog(1));
        EXPECT_EQ(lastError(sdk), sdkerror::MalformedReply);
        EXPECT_TRUE(walkLog(sdk).empty());
        EXPECT_EQ(peer.commands().back(), cmd::EnableDevice);
    }
}

// A download that trickles fails within bounds, however its bytes come: a packet that is not
// whole within the silence deadline of its first byte, or whole packets that keep coming with
// too little in them.
TEST(LogDownloadFromPeer, ATricklingDownloadFails)
{
    struct Case {
        const char* name;
        LogTerminalOptions options;
        std::chrono::milliseconds betweenPackets;
        std::chrono::milliseconds progressWindow;
    };
    const Case cases[] = {
        {"a 4 KB packet a byte every 2 ms", {.dataset = datasetOf(100), .count = 100, .dataChunk = 4096, .byteDelay = 2ms},
         1500ms, 60s},
        {"8-byte packets every 50 ms", {.dataset = datasetOf(100), .count = 100, .dataChunk = 8, .packetDelay = 50ms},
         1500ms, 2s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTerminalPeer peer(c.options);
        SessionTimings timings = quickTimings();
        timings.betweenPackets = c.betweenPackets;
        timings.progressWindow = c.progressWindow;
        ProtocolSdk sdk({}, timings);
        ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(sdk.LoadAttendanceLog(1));
        EXPECT_EQ(lastError(sdk), sdkerror::Timeout);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

// A terminal may answer a range in one packet, which must be whole within the silence
// deadline: on a slow serial line the ranges shrink to fit.
TEST(RangeSize, FitsHalfTheSilenceOnASlowLine)
{
    struct Case {
        bool datagram;
        std::uint32_t bytesPerSecond;
        std::uint32_t range;
    };
    const Case cases[] = {
        {false, 0, 65536}, {true, 0, 16384},  // network links
        {false, 11520, 28800}, {false, 960, 2400}, {false, 120, 300},  // 115200, 9600, 1200 baud
        {false, 1000000, 65536}, {false, 10, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(largestRange(c.datagram, c.bytesPerSecond, 5s), c.range) << c.bytesPerSecond << " B/s";
}

// The terminal gets its keypad back as soon as the log is in memory, whatever the load came
// to; walking the records and finishing the read touch the terminal no more.
TEST(LogDownloadFromPeer, LoadReleasesTheTerminalAtOnce)
{
    struct Case {
        const char* name;
        LogTerminalOptions options;
        int32_t error;  // 0: the log loads
    };
    const Case cases[] = {
        {"loaded", {.dataset = datasetOf(300), .count = 300}, 0},
        {"free refused", {.dataset = datasetOf(300), .count = 300, .freeDataReply = cmd::AckError}, 0},
        {"range refused", {.dataset = datasetOf(300), .count = 300, .refuseRanges = true}, cmd::AckError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTerminalPeer peer(c.options);
        {
            ProtocolSdk sdk({}, quickTimings());
            ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
            EXPECT_EQ(sdk.LoadAttendanceLog(1), c.error == 0);
            if (c.error != 0) {
                EXPECT_EQ(lastError(sdk), c.error);
            }
            EXPECT_EQ(fromStaging(peer.commands()),
                      (std::vector<std::uint16_t>{cmd::DataWrrq, cmd::DataRdy, cmd::FreeData, cmd::EnableDevice}));
            EXPECT_EQ(walkLog(sdk).size(), c.error == 0 ? 300u : 0u);
            EXPECT_TRUE(sdk.FinishLogRead(1));
        }
        EXPECT_EQ(peer.commands().back(), cmd::Exit);
        EXPECT_EQ(fromStaging(peer.commands()).size(), 5u) << "nothing more than the goodbye";
    }
}

// A cancel from another thread cuts a slow download short: the terminal is released, every
// later call fails at once, and the goodbye still goes out when the layer is destroyed.
TEST(LogDownloadFromPeer, CancelEndsTheDownloadAndReleasesTheTerminal)
{
    LogTerminalPeer peer({.dataset = datasetOf(20000), .count = 20000, .dataChunk = 1 << 20, .packetDelay = 50ms});
    {
        ProtocolSdk sdk({}, quickTimings());
        ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        std::atomic<std::chrono::steady_clock::time_point> cancelledAt{};
        std::thread canceller([&] {
            std::this_thread::sleep_for(300ms);
            cancelledAt = std::chrono::steady_clock::now();
            sdk.cancel();
        });
        EXPECT_FALSE(sdk.LoadAttendanceLog(1));
        const auto returnedAt = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_LT(returnedAt - cancelledAt.load(), 2s);  // it did not run on to the end
        EXPECT_EQ(lastError(sdk), sdkerror::Cancelled);
        EXPECT_EQ(peer.commands().back(), cmd::EnableDevice);

        const auto commandsBefore = peer.commands().size();
        int32_t value = 0;
        EXPECT_FALSE(sdk.GetDeviceStatus(1, 6, value));
        EXPECT_EQ(lastError(sdk), sdkerror::Cancelled);
        EXPECT_FALSE(sdk.ConnectNetwork("127.0.0.1", peer.port()));
        EXPECT_EQ(lastError(sdk), sdkerror::Cancelled);
        EXPECT_EQ(peer.commands().size(), commandsBefore);
    }
    EXPECT_EQ(peer.commands().back(), cmd::Exit);
}

// A terminal that went silent during a download is still held; connecting elsewhere says
// goodbye to it within the one connect budget instead of waiting out every request.
TEST(LogDownloadFromPeer, ConnectingAwayFromASilentTerminalStaysWithinOneBudget)
{
    const SessionTimings timings = quickTimings();
    LogTerminalPeer silent({.dataset = datasetOf(300), .count = 300, .silentFrom = cmd::DataRdy});
    LoopbackPeer mute(LoopbackPeer::Kind::Tcp, [](int fd) {
        while (LoopbackPeer::readStreamPacket(fd).command != 0) {
        }
    });
    ProtocolSdk sdk({}, timings);
    ASSERT_TRUE(sdk.ConnectNetwork("127.0.0.1", silent.port()));
    EXPECT_FALSE(sdk.LoadAttendanceLog(1));
    EXPECT_EQ(lastError(sdk), sdkerror::Timeout);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sdk.ConnectNetwork("127.0.0.1", mute.port()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, timings.operation);
    EXPECT_EQ(lastError(sdk), sdkerror::Timeout);
}
