// Every terminal operation against a yoklama-sim process, over TCP, UDP and a serial line,
// checked through the simulator's state file where the terminal changes.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "SimTerminal.h"

using namespace std::chrono_literals;

namespace {

// One record as both the simulator's state file and the SDK's record walk give it. The defaulted
// equality lets a whole downloaded log be compared with the state's list in one EXPECT_EQ.
struct Record {
    std::string user;
    int verify, state, year, month, day, hour, minute, second, workCode;
    friend bool operator==(const Record&, const Record&) = default;
};

// Shown by gtest when a comparison fails, for example "1001 1/0 2024-3-5 7:8:9 wc0", so a mismatch
// inside a 2500-record vector shows which fields differ.
std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << r.user << " " << r.verify << "/" << r.state << " " << r.year << "-" << r.month << "-" << r.day
               << " " << r.hour << ":" << r.minute << ":" << r.second << " wc" << r.workCode;
}

// Builds the expected log from the state's "records" array, kept in the array's order. The "time"
// text is split by sscanf, so "2024-03-05 07:08:09" gives 2024, 3, 5, 7, 8, 9.
std::vector<Record> recordsInState(const nlohmann::json& state)
{
    std::vector<Record> records;
    for (const auto& r : state.at("records")) {
        // The six time fields start at zero and are filled by the sscanf below. If the text stops
        // matching the pattern part way, the fields after that point stay zero and the later
        // comparison fails.
        Record record{r.at("user"), r.at("verify"), r.at("state"), 0, 0, 0, 0, 0, 0, r.at("workcode")};
        std::sscanf(r.at("time").get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &record.year, &record.month,
                    &record.day, &record.hour, &record.minute, &record.second);
        records.push_back(record);
    }
    return records;
}

// Loads the log and walks it to its end.
std::vector<Record> downloadLog(ProtocolSdk& sdk)
{
    std::vector<Record> records;
    // A failed load yields an empty vector, so callers see a size or content mismatch while
    // lastError(sdk) still holds the cause.
    if (!sdk.LoadAttendanceLog(1))
        return records;
    // One Record is reused for every step: NextAttendanceRecord fills it through its out
    // parameters, and push_back stores a copy.
    Record r{};
    while (sdk.NextAttendanceRecord(1, r.user, r.verify, r.state, r.year, r.month, r.day, r.hour, r.minute, r.second,
                                    r.workCode))
        records.push_back(r);
    return records;
}

// The progress reports of one terminal layer, and whether any came from another thread.
struct ProgressReports {
    // Pairs in the order the callback was called; expectWholeDownload relies on that order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;  // received, expected
    bool fromAnotherThread = false;

    explicit ProgressReports(ProtocolSdk& sdk)
    {
        // The captured id is that of the thread constructing this object, the test thread. The
        // callback stays installed on sdk after the constructor returns and refers to this object,
        // so the object must outlive every download it watches.
        sdk.setDownloadProgress([this, caller = std::this_thread::get_id()](std::uint64_t received,
                                                                            std::uint64_t expected) {
            // The |= keeps a single report from another thread remembered, even if later reports
            // come from the caller again.
            fromAnotherThread |= std::this_thread::get_id() != caller;
            reports.emplace_back(received, expected);
        });
    }

    // From nothing to the whole download, never backwards, the size known from the first.
    void expectWholeDownload(std::uint64_t bytes) const
    {
        // At least two reports are needed: the first, with nothing received, and the last, with
        // everything received.
        ASSERT_GE(reports.size(), 2u);
        // For 2500 records the first report must be (0, 100004). The total is already known before
        // any record arrives.
        EXPECT_EQ(reports.front(), std::make_pair(std::uint64_t(0), bytes));
        EXPECT_EQ(reports.back(), std::make_pair(bytes, bytes));
        // Pairs sort by their first member, then their second. Every second member is checked
        // below to be the same, so this means the received count never goes down.
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_TRUE(std::all_of(reports.begin(), reports.end(), [&](const auto& r) { return r.second == bytes; }));
        EXPECT_FALSE(fromAnotherThread);
    }
};

// The size of a log of `records` 40-byte records as the terminal sends it.
std::uint64_t logBytes(std::size_t records)
{
    // A 4-byte header plus 40 bytes per record. For example, 2500 records give 4 + 100000 = 100004
    // bytes.
    return 4 + 40 * std::uint64_t(records);
}

std::vector<std::string> commandsInState(const nlohmann::json& state)
{
    // Command names in the order the simulator recorded them. Tests read the last entry to see
    // what reached the terminal most recently.
    std::vector<std::string> commands;
    for (const auto& c : state.at("commands"))
        commands.push_back(c.at("command"));
    return commands;
}

// Turns local clock fields into a time_t through mktime, so a clock read from the terminal can be
// compared with std::time(nullptr).
std::time_t secondsOf(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A value of -1 lets mktime decide whether daylight saving applies to that date. A fixed 0
    // could put summer dates an hour off the 3-second tolerance used below.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace

// Each test gets its own simulator and a connected sdk. Members are built in declaration order, so
// the simulator starts before the sdk exists. A failed ASSERT in SetUp skips the test body.
class SdkOverLink : public ::testing::TestWithParam<Link> {
protected:
    // A log larger than one TCP range (64 KiB) and many UDP ranges.
    SimTerminal terminal{GetParam(), {"--records", "2500", "--seed", "7"}};
    ProtocolSdk sdk{comLinkDirectory(), quickTimings()};

    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.connect(sdk)) << "error " << lastError(sdk);
    }
};

TEST_P(SdkOverLink, ReadsIdentityStatusAndClock)
{
    // Seeded with text so that a read reporting success without writing its out parameter would
    // show up as a mismatch.
    std::string text = "left over";
    EXPECT_TRUE(sdk.ReadMacAddress(1, text));
    EXPECT_EQ(text, "02:00:00:12:A4:3C");
    EXPECT_TRUE(sdk.ReadFirmwareVersion(1, text));
    EXPECT_EQ(text, "Ver 6.81  Apr 28 2015");
    EXPECT_TRUE(sdk.ReadSerialNumber(1, text));
    EXPECT_EQ(text, "YK5023170042");
    EXPECT_TRUE(sdk.ReadTerminalType(1, text));
    EXPECT_EQ(text, "YK-SIM");
    EXPECT_TRUE(sdk.ReadTerminalAddress(1, text));
    EXPECT_EQ(text, "127.0.0.1");

    const auto state = terminal.state();
    const auto& counts = state.at("counts");
    const int records = int(state.at("records").size());
    // Indexed by status item number, with index 0 unused. Items 10 to 12 are capacity minus what
    // is used, computed from the same state file, so the expectations follow whatever the seed
    // produced.
    const int expected[13] = {0,
                              counts.at("admins"),
                              counts.at("users"),
                              counts.at("fingerprints"),
                              counts.at("passwords"),
                              counts.at("opLogRecords"),
                              records,
                              counts.at("fingerprintCapacity"),
                              counts.at("userCapacity"),
                              counts.at("attendanceCapacity"),
                              counts.at("fingerprintCapacity").get<int>() - counts.at("fingerprints").get<int>(),
                              counts.at("userCapacity").get<int>() - counts.at("users").get<int>(),
                              counts.at("attendanceCapacity").get<int>() - records};
    // Items 1 to 12 must all succeed. Item 13, just past them, is refused with NotSupported below.
    for (int item = 1; item <= 12; ++item) {
        int32_t value = -1;
        EXPECT_TRUE(sdk.GetDeviceStatus(1, item, value)) << "item " << item;
        EXPECT_EQ(value, expected[item]) << "item " << item;
    }
    // Item 6 is the record count, tied here to the fixture's --records 2500.
    EXPECT_EQ(expected[6], 2500);
    int32_t value = 0;
    EXPECT_FALSE(sdk.GetDeviceStatus(1, 13, value));
    EXPECT_EQ(lastError(sdk), sdkerror::NotSupported);

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_TRUE(sdk.ReadTerminalClock(1, year, month, day, hour, minute, second));
    // Both sides are seconds since the epoch; up to 3 seconds of drift or read delay are accepted.
    EXPECT_NEAR(double(secondsOf(year, month, day, hour, minute, second)), double(std::time(nullptr)), 3.0);
}

TEST_P(SdkOverLink, ReadsAndWritesDeviceSettings)
{
    struct Read {
        int item;
        int32_t value;  // what the terminal's defaults give
    };
    // 3: English (code 97) is the first pick-list entry; 9: 115200 baud is the last; 10-12
    // are fixed on these terminals.
    for (const Read r : {Read{2, 1}, Read{3, 0}, Read{5, 5}, Read{9, 6}, Read{10, 0}, Read{11, 0}, Read{12, 1},
                         Read{18, 88}, Read{22, 65535}, Read{29, 8}, Read{32, 10}, Read{35, 0}}) {
        int32_t value = -1;
        EXPECT_TRUE(sdk.ReadDeviceInfo(1, r.item, value)) << "item " << r.item;
        EXPECT_EQ(value, r.value) << "item " << r.item;
    }

    struct Write {
        int item;
        int32_t value;
        int32_t error;           // 0: accepted
        const char* optionText;  // what the terminal then holds
    };
    // Accepted and refused writes are mixed on purpose. The command list checked below must hold
    // only the accepted ones, in this order, which shows a refused write sends nothing to the
    // terminal.
    const Write writes[] = {
        {5, 7, 0, "LockOn=7"},          {9, 3, 0, "RS232BaudRate=9600"}, {31, 20, 0, "TOState=20"},
        {3, 0, 0, "Language=97"},       {3, 1, sdkerror::NotSupported, nullptr},
        {9, 7, sdkerror::InvalidArgument, nullptr}, {9, -1, sdkerror::InvalidArgument, nullptr},
        {1, 5, sdkerror::NotSupported, nullptr},     {10, 1, sdkerror::NotSupported, nullptr},
        {11, 1, sdkerror::NotSupported, nullptr},    {12, 0, sdkerror::NotSupported, nullptr},
        {36, 1, sdkerror::NotSupported, nullptr},    {0, 1, sdkerror::NotSupported, nullptr},
    };
    for (const auto& w : writes) {
        // SetDeviceInfo must return true exactly when the row's error is 0. The error code is
        // checked only for refused rows.
        EXPECT_EQ(sdk.SetDeviceInfo(1, w.item, w.value), w.error == 0) << "item " << w.item;
        if (w.error != 0) {
            EXPECT_EQ(lastError(sdk), w.error) << "item " << w.item;
        }
    }
    std::vector<std::string> written;
    const auto state = terminal.state();
    // Only "set option" commands are kept. "SDKBuild=1" comes first because connecting wrote it
    // before any of these writes.
    for (const auto& c : state.at("commands"))
        if (c.at("command") == "set option")
            written.push_back(c.at("option"));
    EXPECT_EQ(written,
              (std::vector<std::string>{"SDKBuild=1", "LockOn=7", "RS232BaudRate=9600", "TOState=20", "Language=97"}));

    int32_t value = -1;
    // Reads back the 3 written to item 9 above, so reads reflect writes rather than the defaults.
    EXPECT_TRUE(sdk.ReadDeviceInfo(1, 9, value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(sdk.ReadDeviceInfo(1, 1, value));
    EXPECT_EQ(lastError(sdk), sdkerror::NotSupported);
}

TEST_P(SdkOverLink, WritesAndSynchronisesTheClock)
{
    ASSERT_TRUE(sdk.WriteTerminalClock(1, 2031, 5, 6, 7, 8, 9));
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_TRUE(sdk.ReadTerminalClock(1, year, month, day, hour, minute, second));
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute}), (std::vector<int>{2031, 5, 6, 7, 8}));
    // Minutes and above must match exactly. The seconds may have moved on by up to two between the
    // write and the read.
    EXPECT_LE(second - 9, 2);

    // Nothing the terminal's clock cannot hold is sent.
    struct Bad {
        int year, month, day, hour, minute, second;
    };
    // In each case one field is out of range: a year before 2000 or after 2099, month 13, day 32,
    // hour 25, or minute 60.
    for (const Bad b : {Bad{1999, 12, 31, 23, 59, 59}, Bad{2100, 1, 1, 0, 0, 0}, Bad{2024, 13, 1, 0, 0, 0},
                        Bad{2024, 1, 32, 0, 0, 0}, Bad{2024, 1, 1, 25, 0, 0}, Bad{2024, 1, 1, 0, 60, 0}}) {
        EXPECT_FALSE(sdk.WriteTerminalClock(1, b.year, b.month, b.day, b.hour, b.minute, b.second)) << b.year;
        EXPECT_EQ(lastError(sdk), sdkerror::InvalidArgument);
    }

    // Sync sets the terminal to the host's current time. It is verified through a fresh read with
    // the same 3-second tolerance as above.
    ASSERT_TRUE(sdk.SyncTerminalClock(1));
    ASSERT_TRUE(sdk.ReadTerminalClock(1, year, month, day, hour, minute, second));
    EXPECT_NEAR(double(secondsOf(year, month, day, hour, minute, second)), double(std::time(nullptr)), 3.0);

    std::vector<std::string> times;
    const auto state = terminal.state();
    for (const auto& c : state.at("commands"))
        if (c.at("command") == "set time")
            times.push_back(c.at("time"));
    // Exactly two "set time" commands are expected: the explicit write and the sync. None of the
    // six refused writes may add one.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0], "2031-05-06 07:08:09");
}

TEST_P(SdkOverLink, WritesOnlyRealAddresses)
{
    EXPECT_FALSE(sdk.WriteTerminalAddress(1, ""));
    EXPECT_EQ(lastError(sdk), sdkerror::InvalidArgument);
    EXPECT_FALSE(sdk.WriteTerminalAddress(1, "192.168.1"));
    // Surrounding spaces are trimmed before sending: the state and the read-back both hold the
    // bare address.
    EXPECT_TRUE(sdk.WriteTerminalAddress(1, " 10.20.30.40 "));
    EXPECT_EQ(terminal.state().at("options").at("IPAddress"), "10.20.30.40");
    std::string text;
    EXPECT_TRUE(sdk.ReadTerminalAddress(1, text));
    EXPECT_EQ(text, "10.20.30.40");
}

TEST_P(SdkOverLink, SendsOneClickCommands)
{
    EXPECT_TRUE(sdk.ClearAdmins(1));
    EXPECT_TRUE(sdk.ClearTerminalScreen());
    EXPECT_TRUE(sdk.SoundBeep(2000));
    const auto state = terminal.state();
    EXPECT_EQ(state.at("counts").at("admins"), 0);
    const auto& commands = state.at("commands");
    // Four commands: SDKBuild from connecting, then the three one-click commands in call order.
    ASSERT_EQ(commands.size(), 4u);  // SDKBuild first
    EXPECT_EQ(commands[1].at("command"), "clear administrators");
    EXPECT_EQ(commands[2].at("command"), "clear display");
    EXPECT_EQ(commands[3].at("command"), "voice");
    // The simulator records the beep as a "voice" command with index 0.
    EXPECT_EQ(commands[3].at("index"), 0);
}

TEST_P(SdkOverLink, DownloadsEveryRecordAndReleasesTheLog)
{
    const auto expected = recordsInState(terminal.state());
    ASSERT_EQ(expected.size(), 2500u);
    EXPECT_EQ(downloadLog(sdk), expected);
    // The terminal must already be enabled here, after the load and the walk but before
    // FinishLogRead.
    EXPECT_TRUE(terminal.state().at("enabled")) << "the terminal is unlocked before the records are walked";
    EXPECT_TRUE(sdk.FinishLogRead(1));
    std::string user;
    int32_t v[9];
    EXPECT_FALSE(sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
    // The session is fit for another load.
    EXPECT_EQ(downloadLog(sdk).size(), 2500u);
    EXPECT_TRUE(sdk.FinishLogRead(1));
}

TEST_P(SdkOverLink, ReportsDownloadProgressOnTheCallingThread)
{
    ProgressReports progress(sdk);
    ASSERT_EQ(downloadLog(sdk).size(), 2500u);
    progress.expectWholeDownload(logBytes(2500));
    // The size, then at least one report a range (two 64 KiB ranges on a stream).
    EXPECT_GE(progress.reports.size(), 3u);

    // An empty function stops the reports.
    sdk.setDownloadProgress({});
    progress.reports.clear();
    ASSERT_EQ(downloadLog(sdk).size(), 2500u);
    EXPECT_TRUE(progress.reports.empty());
}

TEST_P(SdkOverLink, RestartEndsTheSession)
{
    EXPECT_TRUE(sdk.RestartTerminal(1));
    int32_t value = 0;
    EXPECT_FALSE(sdk.GetDeviceStatus(1, 6, value));
    EXPECT_EQ(lastError(sdk), sdkerror::NotConnected);
    // Silence counts as taken, so the simulator may record the restart a moment later.
    std::vector<std::string> commands;
    // Polls the state file up to 50 times, 100 ms apart, which gives the simulator about five
    // seconds to record the restart.
    for (int i = 0; i < 50; ++i) {
        commands = commandsInState(terminal.state());
        if (commands.back() == "restart")
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(commands.back(), "restart");
    // A restarting terminal takes no connection.
    if (GetParam() != Link::Serial) {
        EXPECT_FALSE(terminal.connect(sdk));
    }
}

TEST_P(SdkOverLink, PowerOffEndsTheSession)
{
    EXPECT_TRUE(sdk.PowerOffTerminal(1));
    std::string text;
    EXPECT_FALSE(sdk.ReadSerialNumber(1, text));
    EXPECT_EQ(lastError(sdk), sdkerror::NotConnected);
    EXPECT_EQ(commandsInState(terminal.state()).back(), "power off");
}

// The name generator gives test names ending in Tcp, Udp and Serial.
INSTANTIATE_TEST_SUITE_P(AllLinks, SdkOverLink, ::testing::Values(Link::Tcp, Link::Udp, Link::Serial),
                         [](const auto& info) { return std::string(linkName(info.param)); });

// The log in each record form the terminals use; the record size is detected, not assumed.
TEST(SdkRecordForms, DecodesEveryForm)
{
    // Each form is given as its record size in bytes, and each gets a fresh simulator with 300
    // records.
    for (const char* form : {"40", "16", "8"}) {
        SCOPED_TRACE(std::string("form ") + form);
        SimTerminal terminal(Link::Tcp, {"--records", "300", "--record-form", form});
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory(), quickTimings());
        ASSERT_TRUE(terminal.connect(sdk));
        const auto expected = recordsInState(terminal.state());
        ASSERT_EQ(expected.size(), 300u);
        EXPECT_EQ(downloadLog(sdk), expected);
    }
}

// An older terminal that serves its log only through the legacy read, over every link.
TEST(SdkRecordForms, ReadsALegacyLogOverEveryLink)
{
    for (const Link link : {Link::Tcp, Link::Udp, Link::Serial}) {
        SCOPED_TRACE(linkName(link));
        SimTerminal terminal(link, {"--records", "2500", "--seed", "3", "--legacy-log"});
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory(), quickTimings());
        ASSERT_TRUE(terminal.connect(sdk));
        // Installed after connecting, so only reports from the legacy download are counted.
        ProgressReports progress(sdk);
        EXPECT_EQ(downloadLog(sdk), recordsInState(terminal.state())) << lastError(sdk);
        progress.expectWholeDownload(logBytes(2500));
        EXPECT_TRUE(terminal.state().at("enabled"));
        // The session goes on after the read.
        int32_t records = 0;
        // Item 6 must still report all 2500 records, which shows the legacy read left the session
        // usable.
        EXPECT_TRUE(sdk.GetDeviceStatus(1, 6, records)) << lastError(sdk);
        EXPECT_EQ(records, 2500);
    }
}

// A log small enough for the terminal to send at once in its answer to the staging request.
TEST(SdkRecordForms, TakesASmallLogSentInline)
{
    // Ten records, small enough for the inline path; the comparison is the same as for a staged
    // log.
    SimTerminal terminal(Link::Tcp, {"--records", "10"});
    ASSERT_TRUE(terminal.started());
    ProtocolSdk sdk(comLinkDirectory(), quickTimings());
    ASSERT_TRUE(terminal.connect(sdk));
    EXPECT_EQ(downloadLog(sdk), recordsInState(terminal.state()));
}
