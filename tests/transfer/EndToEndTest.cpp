// Connect and transfer through the window against a real yoklama-sim process, over TCP, UDP
// and a serial line; the transfer file is compared byte for byte with the simulator's records.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/ProcessState.h"
#include "terminals/TerminalListFile.h"
#include "tests/support/ExpectedTransferLines.h"
#include "tests/support/SimProcess.h"
#include "tests/support/WindowFixture.h"

namespace {

// One way of reaching the simulator, and the test name it gives.
struct Link {
    const char* name;
    const char* simSwitch;   // how the simulator is started besides the common switches
    bool legacyLog = false;  // a terminal that serves its log only through the legacy read
};
// Names the parameter by its link in gtest messages.
void PrintTo(const Link& link, std::ostream* out)
{
    *out << link.name;
}

// Resets the process-wide record count and machine number around each test. The list, settings and
// COM9 files beside the executable are removed before and after.
class SimulatorTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AttendanceRecordCount = 0;
        CurrentMachineNumber = 0;
    }
    void TearDown() override { AttendanceRecordCount = 0; }

    QTemporaryDir dir;
    FileBesideExecutable list{"TermList.lst"};
    FileBesideExecutable settings{"Settings.ini"};
    FileBesideExecutable serialLink{"COM9"};
    RecordedErrorBoxes boxes;
};

class EndToEndTest : public SimulatorTransfer, public ::testing::WithParamInterface<Link> {};

TEST_P(EndToEndTest, ConnectsAndTransfersEveryRecord)
{
    const Link link = GetParam();
    const std::string statePath = dir.filePath("state.json").toStdString();
    // 300 records from seed 5, kept in the state file that the test later reads to build the
    // expected lines.
    std::vector<std::string> arguments = {"--state", statePath, "--records", "300", "--seed", "5"};
    // The serial link also takes a path: the COM9 file beside the executable.
    const bool serial = std::string(link.simSwitch) == "--serial-link";
    if (serial)
        arguments.insert(arguments.end(), {"--serial-link", serialLink.path().toStdString()});
    else
        arguments.push_back(link.simSwitch);
    if (link.legacyLog)
        arguments.push_back("--legacy-log");
    SimProcess sim(arguments);
    ASSERT_TRUE(sim.started());

    // A UDP-only simulator is reached on its UDP port and the others on the TCP port. The serial
    // row carries no address.
    const QString port = QString::number(std::string(link.simSwitch) == "--udp-only" ? sim.udpPort() : sim.tcpPort());
    list.write(encodeTerminalList({serial ? TerminalRow{"1", "Seri", "", "9", "115200"}
                                          : TerminalRow{"1", "Simülatör", "127.0.0.1", port, "115200"}}));
    // The real terminal layer, made from the data folder, not the test double.
    TfMain window(makeTerminalSdk(dataDir().toStdString()));
    window.BitBtn3->click();
    // The connect must leave "Bağlı..." in Label6. If it does not, the memo's text is printed to
    // show why.
    ASSERT_EQ(window.Label6->text(), "Bağlı...") << window.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(window.Memo1->toPlainText().contains("Toplam Giriş Çıkış Kaydı : 300"));
    EXPECT_EQ(AttendanceRecordCount, 300);
    EXPECT_FALSE(window.edTerminalIp->text().isEmpty());

    const QString records = dir.filePath("Records.txt");
    window.edTermFile->setText(records);
    window.bitbtBilgiAktar->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(' ').toStdString();
    EXPECT_EQ(window.Gauge1->PercentDone(), 100);

    QFile file(records);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected file is built from the simulator's own stored records, one line per record.
    const QByteArray expected = expectedTransferLines(sim.stateJson().at("records"), 0);
    EXPECT_EQ(expected.count('\n'), 300);
    EXPECT_EQ(file.readAll(), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEndTest,
                         ::testing::Values(Link{"Tcp", "--tcp-only"}, Link{"Udp", "--udp-only"},
                                           Link{"Serial", "--serial-link"}, Link{"LegacyTcp", "--tcp-only", true},
                                           Link{"LegacyUdp", "--udp-only", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// However a transfer stops, the terminal it read from is unlocked again: its keypad and
// sensor were given back as soon as the log was in memory, or when the load failed.
TEST_F(SimulatorTransfer, AStoppedTransferLeavesTheTerminalUnlocked)
{
    // Four records, one with the enroll number "12a", which the transfer cannot read as an
    // integer.
    nlohmann::json records = nlohmann::json::array();
    for (const char* user : {"101", "102", "12a", "104"})
        records.push_back({{"user", user}, {"verify", 1}, {"state", 0}, {"time", "2024-03-05 08:07:09"}, {"workcode", 0}});
    struct Case {
        const char* name;
        nlohmann::json state;  // null: a new terminal, its records made by --records
        std::vector<std::string> switches;
        QString file;  // empty: a file in the test's folder
        QStringList errors;
    };
    // Writes to /dev/full fail for lack of space. The load cut short after 20000 bytes expects no
    // error box.
    const Case cases[] = {
        {"an enroll number that is no number", {{"records", records}}, {}, {},
         {"'12a' is not a valid integer value."}},
        {"a full disk", nullptr, {"--records", "300"}, "/dev/full", {"Disk full."}},
        {"a load cut short", nullptr, {"--records", "3000", "--close-after-bulk-bytes", "20000"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string statePath = dir.filePath("state.json").toStdString();
        // Each case starts from its own state: the previous case's state file is removed first.
        std::filesystem::remove(statePath);
        if (!c.state.is_null())
            std::ofstream(statePath) << c.state.dump();
        std::vector<std::string> arguments = {"--state", statePath, "--tcp-only"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        SimProcess sim(arguments);
        ASSERT_TRUE(sim.started());
        list.write(encodeTerminalList({TerminalRow{"1", "Simülatör", "127.0.0.1", QString::number(sim.tcpPort()), "115200"}}));
        TfMain window(makeTerminalSdk(dataDir().toStdString()));
        window.BitBtn3->click();
        ASSERT_EQ(window.Label6->text(), "Bağlı...") << window.Memo1->toPlainText().toStdString();

        window.edTermFile->setText(c.file.isEmpty() ? dir.filePath("Records.txt") : c.file);
        // Only boxes from the transfer are compared, not any from the connect.
        boxes.texts.clear();
        window.bitbtBilgiAktar->click();
        EXPECT_EQ(boxes.texts, c.errors);
        // The transfer never empties the terminal: even the smallest case, with 4 records, keeps
        // more than 3.
        EXPECT_GT(sim.stateJson().at("records").size(), 3u);
        // A true "enabled" in the simulator's state shows the terminal was unlocked again after
        // the transfer stopped.
        EXPECT_TRUE(sim.stateJson().at("enabled"));
        // The output file is removed so the next case starts without one.
        QFile::remove(dir.filePath("Records.txt"));
    }
}

}   // namespace
