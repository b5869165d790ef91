/*
 * Checks parseSimArguments, which turns the simulator's command-line words into a config or
 * returns nothing and puts a reason in its error string. One test passes every switch at once and
 * reads each one back from the config. The other feeds sets of bad arguments and requires a
 * refusal and a non-empty reason for each set.
 */
#include "sim/SimConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(SimArguments, ReadsEverySwitch)
{
    std::string error;
    // --port 0 and --restart-seconds 0 are accepted here, but --idle-seconds 0 is refused below,
    // so zero is valid for some durations and not for the idle timeout. --udp-only leaves tcp
    // false and udp true.
    const auto config = parseSimArguments({"--host", "127.0.0.2", "--port", "0", "--udp-only", "--records", "1000000",
                                           "--seed", "9", "--record-form", "16", "--restart-seconds", "0",
                                           "--comm-key", "7", "--delay-ms", "250", "--drop-udp-every", "10",
                                           "--close-after-bulk-bytes", "5000", "--corrupt-checksum-every", "3",
                                           "--silent-to", "201", "--state", "s.json", "--serial-link", "ttyX",
                                           "--legacy-log", "--idle-seconds", "30", "--help"},
                                          error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->host, "127.0.0.2");
    EXPECT_EQ(config->port, 0);
    EXPECT_FALSE(config->tcp);
    EXPECT_TRUE(config->udp);
    EXPECT_EQ(config->generatedRecords, 1000000u);
    EXPECT_EQ(config->seed, 9u);
    EXPECT_EQ(config->recordForm, protocol::RecordForm::Extended16);
    EXPECT_EQ(config->restartRefusal.count(), 0);
    EXPECT_EQ(config->commKey, 7u);
    EXPECT_EQ(config->replyDelay.count(), 250);
    EXPECT_EQ(config->dropUdpEvery, 10u);
    EXPECT_EQ(config->closeAfterBulkBytes, 5000u);
    EXPECT_EQ(config->corruptChecksumEvery, 3u);
    EXPECT_EQ(config->silentTo, 201);
    EXPECT_EQ(config->statePath, "s.json");
    EXPECT_EQ(config->serialLinkPath, "ttyX");
    EXPECT_TRUE(config->legacyLog);
    EXPECT_EQ(config->idleTimeout.count(), 30);
    EXPECT_TRUE(config->help);
}

TEST(SimArguments, RefusesBadArgumentsWithAReason)
{
    // Each set must be refused on its own: a port out of range or missing, a count with a trailing
    // non-digit, a host name instead of a numeric address, an unsupported record form, both
    // exclusive transport switches, an unknown switch, a silent-to past 16 bits, an empty delay
    // and a zero idle timeout.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"}, {"--port", "-1"},       {"--port"},           {"--records", "12x"},
        {"--host", "localhost"}, {"--record-form", "32"}, {"--tcp-only", "--udp-only"}, {"--bogus"},
        {"--silent-to", "70000"}, {"--delay-ms", ""}, {"--idle-seconds", "0"},
    };
    for (const auto& args : cases) {
        std::string error;
        // args[0] is the switch in every set, so it labels the failing case.
        EXPECT_FALSE(parseSimArguments(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
