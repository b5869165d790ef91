// The state file is the simulated terminal's truth: what it holds is served and written back
// exactly, or refused at start with a message that names what is wrong.
#include "tests/sim/WireClient.h"
#include "tests/support/SimProcess.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/OptionText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using nlohmann::json;
using namespace protocol;

namespace {

// Gives each test a directory of its own, named from the process id and the test name, so separate
// runs and separate tests never share a state file.
std::string temporaryPath(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path()
        / ("yoklama-state-test-" + std::to_string(getpid()) + "-"
           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Truncates any earlier content, so each case starts from exactly its own text.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

// Reads the whole file byte for byte, so a test can compare it with what it wrote.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds one record with defaults of verify 1, state 0, workcode 0 and a fixed time in zero-padded
// form.
json record(const std::string& user, int verify = 1, int state = 0, std::int64_t workcode = 0,
            const std::string& time = "2024-03-05 08:07:09")
{
    return {{"user", user}, {"verify", verify}, {"state", state}, {"time", time}, {"workcode", workcode}};
}

TEST(StateFile, RefusesAtStartWhatTheTerminalCannotHold)
{
    // Each case gives the record form to run with and a piece of text the error must contain.
    // Records are counted from 1, and other fields are named by a dotted path.
    const struct {
        const char* what;
        std::string form;
        json file;
        std::string message;
    } cases[] = {
        {"a user id longer than the 40-byte form holds", "40",
         {{"records", {record("1234567890123456789012345")}}}, "record 1 user"},
        {"a work code in the 40-byte form", "40", {{"records", {record("1", 1, 0, 7)}}}, "record 1 workcode"},
        {"a user id that is no number in the 16-byte form", "16",
         {{"records", {record("1"), record("A12")}}}, "record 2 user"},
        {"a user id with leading zeros in the 16-byte form", "16", {{"records", {record("007")}}}, "record 1 user"},
        {"a user id past u16 in the 8-byte form", "8", {{"records", {record("70000")}}}, "record 1 user"},
        {"a work code in the 8-byte form", "8", {{"records", {record("5", 1, 0, 3)}}}, "record 1 workcode"},
        {"a verify mode past 255", "40", {{"records", {record("1", 300)}}}, "record 1 verify"},
        {"a negative state", "40", {{"records", {record("1", 1, -1)}}}, "record 1 state"},
        {"a time written short", "40", {{"records", {record("1", 1, 0, 0, "2024-3-5 08:07:09")}}}, "record 1 time"},
        {"a record without a user", "40", {{"records", {{{"time", "2024-03-05 08:07:09"}}}}}, "record 1: \"user\""},
        {"a count of 1e20", "40", {{"counts", {{"users", 1e20}}}}, "counts.users"},
        {"a negative capacity", "40", {{"counts", {{"userCapacity", -5}}}}, "counts.userCapacity"},
        {"a clock offset of 9.9e30", "40", {{"clockOffsetSeconds", 9.9e30}}, "clockOffsetSeconds"},
        {"an option value that is no text", "40", {{"options", {{"LockOn", 5}}}}, "options.LockOn"},
        {"enabled that is no boolean", "40", {{"enabled", "yes"}}, "enabled"},
        {"records that are no list", "40", {{"records", json::object()}}, "records"},
    };
    // Every case reuses one path, and the file is rewritten before each run.
    const std::string path = temporaryPath("state.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.file.dump();
        writeFile(path, text);
        const SimExit run = runSimToExit({"--state", path, "--record-form", c.form});
        EXPECT_EQ(run.status, 2);
        // The message must name the file itself as well as the field that is wrong.
        EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(readFile(path), text) << "a refused file is left as it was";
    }
}

TEST(StateFile, WritesBackWhatItLoadedUnchanged)
{
    // The cases sit at the limits of each form. The 40-byte form gets a 24-byte user id, an empty
    // one and non-ASCII text. The 16-byte form gets the u32 maximum as PIN and as work code, and
    // the 8-byte form gets the u16 maximum.
    const struct {
        const char* what;
        std::string form;
        json file;
    } cases[] = {
        {"every field the 40-byte form holds, keys it does not know",
         "40",
         {{"note", "kept"},
          {"counts", {{"users", 7}, {"doors", 2}}},
          {"enabled", false},
          {"clockOffsetSeconds", -3600},
          {"commands", {{{"command", "clear display"}}}},
          {"options", {{"LockOn", "9"}, {"Custom", "x"}}},
          {"records",
           {record("123456789012345678901234", 15, 7), record("", 0, 0, 0, "2099-12-31 23:59:59"),
            record("ÇAĞRI", 2, 5)}}}},
        {"a work code and the largest PIN in the 16-byte form",
         "16",
         {{"records", {record("4294967295", 1, 1, 4294967295LL), record("0", 255, 255, 12)}}}},
        {"the largest PIN in the 8-byte form", "8", {{"records", {record("65535", 3, 4)}}}},
    };
    const std::string path = temporaryPath("state.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json file = c.file;
        // An extra key inside the first record shows that unknown keys survive inside records as
        // well as at the top level.
        file["records"][0]["comment"] = "a key of its own";
        writeFile(path, file.dump());
        SimProcess sim({"--state", path, "--record-form", c.form});
        ASSERT_TRUE(sim.started());
        const json written = sim.stateJson();
        // For counts and options only the names the file gave are compared, so entries the
        // simulator adds there do not matter. Every other key must come back equal as a whole.
        for (const auto& [key, value] : file.items()) {
            if (key == "counts" || key == "options") {
                for (const auto& [name, number] : value.items())
                    EXPECT_EQ(written[key][name], number) << key << "." << name;
            } else {
                EXPECT_EQ(written[key], value) << key;
            }
        }
    }
}

TEST(StateFile, RefusesAFileItCouldNotWriteBack)
{
    const std::string readOnly = temporaryPath("read-only.json");
    writeFile(readOnly, "{}");
    // 0444 leaves the file readable but not writable. The simulator must refuse it at start and
    // say the file is read-only.
    chmod(readOnly.c_str(), 0444);
    const SimExit refused = runSimToExit({"--state", readOnly});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("read-only"), std::string::npos) << refused.output;
    // The refusal must leave both the content and the missing write permission as they were.
    EXPECT_EQ(readFile(readOnly), "{}");
    EXPECT_EQ(std::filesystem::status(readOnly).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);

    // A path inside a directory that was never created.
    const std::string nowhere = temporaryPath("missing") + "/state.json";
    const SimExit missing = runSimToExit({"--state", nowhere});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos) << missing.output;
}

TEST(StateFile, NoChangeIsLostWhenTheSimulatorIsStopped)
{
    const std::string path = temporaryPath("state.json");
    std::filesystem::remove(path);
    SimProcess sim({"--state", path, "--records", "10000"});
    ASSERT_TRUE(sim.started());
    WireClient client = WireClient::tcp(sim.tcpPort());
    client.connect();
    // Thirty option writes and a disable are sent right before the stop, alongside 10000 records
    // that must also be saved.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(client.request(cmd::OptionsWrq, encodeOptionPair("LockOn", std::to_string(i)))->command, cmd::AckOk);
    client.request(cmd::DisableDevice);
    ASSERT_EQ(sim.stop(), 0);
    // The file is read only after the process has exited, so it holds whatever was saved on the
    // way out.
    const json saved = json::parse(readFile(path));
    // Each option write adds one command entry. The DisableDevice adds none but leaves enabled
    // false.
    EXPECT_EQ(saved["commands"].size(), 30u);
    EXPECT_EQ(saved["options"]["LockOn"], "29");
    EXPECT_EQ(saved["enabled"], false);
    EXPECT_EQ(saved["records"].size(), 10000u);
}

TEST(StateFile, KeepsTheFilePermissions)
{
    const std::string path = temporaryPath("state.json");
    writeFile(path, "{}");
    // 0600 must survive the simulator's own writes, checked after stateJson has read the state
    // back.
    chmod(path.c_str(), 0600);
    SimProcess sim({"--state", path});
    ASSERT_TRUE(sim.started());
    sim.stateJson();
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
