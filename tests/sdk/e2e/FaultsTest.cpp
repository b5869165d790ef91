// The simulator's fault switches, and what the terminal layer must make of each.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>

#include "SimTerminal.h"
#include "sdk/protocol/Commands.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::size_t downloadCount(ProtocolSdk& sdk)
{
    std::size_t count = 0;
    if (!sdk.LoadAttendanceLog(1))
        return 0;
    std::string user;
    int32_t v[9];
    while (sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
        ++count;
    return count;
}

} // namespace

// With the shipped timings a terminal whose replies never come in time fails the call in
// under 10 seconds.
TEST(SdkFaults, SlowRepliesFailWithinTenSeconds)
{
    for (const Link link : {Link::Tcp, Link::Udp}) {
        SCOPED_TRACE(linkName(link));
        SimTerminal terminal(link, {"--delay-ms", "12000"});
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory());
        const auto start = Clock::now();
        EXPECT_FALSE(terminal.connect(sdk));
        EXPECT_LT(Clock::now() - start, 10s);
        EXPECT_EQ(lastError(sdk), sdkerror::Timeout);
    }
}

TEST(SdkFaults, SilenceToOneCommandFailsOnlyThatCall)
{
    for (const Link link : {Link::Tcp, Link::Udp}) {
        SCOPED_TRACE(linkName(link));
        SimTerminal terminal(link, {"--silent-to", "201"});  // CMD_GET_TIME
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory(), quickTimings());
        ASSERT_TRUE(terminal.connect(sdk));
        int32_t t[6];
        const auto start = Clock::now();
        EXPECT_FALSE(sdk.ReadTerminalClock(1, t[0], t[1], t[2], t[3], t[4], t[5]));
        EXPECT_LT(Clock::now() - start, quickTimings().operation + 2s);
        EXPECT_EQ(lastError(sdk), sdkerror::Timeout);
        int32_t value = 0;
        EXPECT_TRUE(sdk.GetDeviceStatus(1, 6, value));
    }
}

TEST(SdkFaults, LostDatagramsStillDeliverEveryRecord)
{
    SimTerminal terminal(Link::Udp, {"--records", "3000", "--drop-udp-every", "10"});
    ASSERT_TRUE(terminal.started());
    ProtocolSdk sdk(comLinkDirectory(), quickTimings());
    ASSERT_TRUE(terminal.connect(sdk)) << lastError(sdk);
    EXPECT_EQ(downloadCount(sdk), 3000u);
    EXPECT_TRUE(sdk.FinishLogRead(1));
}

TEST(SdkFaults, ConnectionCutMidTransferDeliversNothing)
{
    SimTerminal terminal(Link::Tcp, {"--records", "3000", "--close-after-bulk-bytes", "50000"});
    ASSERT_TRUE(terminal.started());
    ProtocolSdk sdk(comLinkDirectory(), quickTimings());
    ASSERT_TRUE(terminal.connect(sdk));
    EXPECT_FALSE(sdk.LoadAttendanceLog(1));
    EXPECT_TRUE(lastError(sdk) == sdkerror::TransportError || lastError(sdk) == sdkerror::Timeout) << lastError(sdk);
    // The enroll number is an out text: emptied even when no record comes.
    std::string user = "left over";
    int32_t v[9];
    EXPECT_FALSE(sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
    EXPECT_EQ(user, "");
    // The connection is gone, the lock is not: a short session of its own lifted it.
    EXPECT_TRUE(terminal.state().at("enabled"));
    int32_t value = 0;
    EXPECT_FALSE(sdk.GetDeviceStatus(1, 6, value));
    EXPECT_EQ(lastError(sdk), sdkerror::NotConnected);
}

// A program closing during a slow download cancels it from another thread: the download
// ends at once and the terminal is unlocked before the call returns.
TEST(SdkFaults, CancelDuringASlowDownloadUnlocksTheTerminal)
{
    for (const Link link : {Link::Tcp, Link::Udp}) {
        SCOPED_TRACE(linkName(link));
        // Every answer 200 ms late: the download takes a few seconds, and the release after
        // the cancel takes two answers.
        SimTerminal terminal(link, {"--records", "5000", "--delay-ms", "200"});
        ASSERT_TRUE(terminal.started());
        SessionTimings timings = quickTimings();
        timings.goodbye = 1500ms;
        ProtocolSdk sdk(comLinkDirectory(), timings);
        ASSERT_TRUE(terminal.connect(sdk)) << lastError(sdk);
        std::atomic<Clock::time_point> cancelledAt{};
        std::thread canceller([&] {
            std::this_thread::sleep_for(900ms);
            cancelledAt = Clock::now();
            sdk.cancel();
        });
        EXPECT_FALSE(sdk.LoadAttendanceLog(1));
        const auto returnedAt = Clock::now();
        canceller.join();
        EXPECT_LT(returnedAt - cancelledAt.load(), 2s);  // not run on to the end
        EXPECT_EQ(lastError(sdk), sdkerror::Cancelled);
        EXPECT_TRUE(terminal.state().at("enabled"));
    }
}

// A damaged reply fails the call on a stream; on UDP it is dropped and the resend recovers.
TEST(SdkFaults, CorruptChecksums)
{
    for (const Link link : {Link::Tcp, Link::Udp}) {
        SCOPED_TRACE(linkName(link));
        SimTerminal terminal(link, {"--records", "2000", "--corrupt-checksum-every", "5"});
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory(), quickTimings());
        // Connecting takes two replies, so the fifth is the first damaged one.
        ASSERT_TRUE(terminal.connect(sdk));
        int failures = 0;
        for (int i = 0; i < 20; ++i) {
            int32_t value = 0;
            if (!sdk.GetDeviceStatus(1, 2, value)) {
                ++failures;
                EXPECT_EQ(lastError(sdk), sdkerror::MalformedReply);
            }
        }
        if (link == Link::Udp) {
            EXPECT_EQ(failures, 0);
            EXPECT_EQ(downloadCount(sdk), 2000u);
        } else {
            EXPECT_GE(failures, 3);
            EXPECT_LT(failures, 20);
        }
    }
}

TEST(SdkFaults, CommKeyRefusesTheConnection)
{
    for (const Link link : {Link::Tcp, Link::Udp}) {
        SCOPED_TRACE(linkName(link));
        SimTerminal terminal(link, {"--comm-key", "1234"});
        ASSERT_TRUE(terminal.started());
        ProtocolSdk sdk(comLinkDirectory(), quickTimings());
        EXPECT_FALSE(terminal.connect(sdk));
        EXPECT_EQ(lastError(sdk), protocol::cmd::AckUnauth);
        int32_t value = 0;
        EXPECT_FALSE(sdk.GetDeviceStatus(1, 6, value));
        EXPECT_EQ(lastError(sdk), sdkerror::NotConnected);
    }
}

TEST(SdkFaults, ConnectAgainEndsTheEarlierSession)
{
    SimTerminal first(Link::Tcp, {"--records", "3000"});
    SimTerminal second(Link::Udp);
    ASSERT_TRUE(first.started() && second.started());
    ProtocolSdk sdk(comLinkDirectory(), quickTimings());
    ASSERT_TRUE(first.connect(sdk));
    ASSERT_TRUE(sdk.LoadAttendanceLog(1));
    ASSERT_TRUE(second.connect(sdk));
    // The log of the first terminal is gone with its session.
    std::string user;
    int32_t v[9];
    EXPECT_FALSE(sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
    std::string serial;
    EXPECT_TRUE(sdk.ReadSerialNumber(1, serial));
    EXPECT_EQ(serial, "YK5023170042");
}

// A COM port with no device behind it, and one this user may not open: each has its number.
TEST(SdkFaults, SerialPortMissingOrForbidden)
{
    ProtocolSdk sdk(comLinkDirectory(), quickTimings());
    // No COM250 link, and no /dev/ttyS249.
    ASSERT_FALSE(std::filesystem::exists("/dev/ttyS249"));
    EXPECT_FALSE(sdk.ConnectSerial(250, 1, 9600));
    EXPECT_EQ(lastError(sdk), sdkerror::NoSuchSerialPort);

    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(::chmod(name, 0), 0);
    const int comPort = 99;
    const auto link = comLinkDirectory() / ("COM" + std::to_string(comPort));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(name, link);

    // Root opens any device, so the attempt runs in a child that has given up root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ProtocolSdk childSdk(comLinkDirectory(), quickTimings());
        int32_t error = 0;
        childSdk.ConnectSerial(comPort, 1, 9600);
        childSdk.LastErrorCode(error);
        ::_exit(error == sdkerror::SerialPermissionDenied ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove(link);
    ::close(slave);
    ::close(master);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "cannot give up root here, so a permission check cannot be seen";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
