// Connect and transfer through the window against a real yoklama-sim process, over TCP, UDP
// and a serial line; the transfer file is compared byte for byte with the simulator's records.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ProcessState.h"
#include "terminals/TerminalListFile.h"
#include "tests/support/ExpectedTransferLines.h"
#include "tests/support/SimProcess.h"
#include "tests/terminals/WindowFixture.h"

namespace {

struct Link {
    const char* name;
    const char* simSwitch;   // how the simulator is started besides the common switches
};
void PrintTo(const Link& link, std::ostream* out)
{
    *out << link.name;
}

class EndToEndTest : public ::testing::TestWithParam<Link> {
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

TEST_P(EndToEndTest, ConnectsAndTransfersEveryRecord)
{
    const Link link = GetParam();
    const std::string statePath = dir.filePath("state.json").toStdString();
    std::vector<std::string> arguments = {"--state", statePath, "--records", "300", "--seed", "5"};
    const bool serial = std::string(link.simSwitch) == "--serial-link";
    if (serial)
        arguments.insert(arguments.end(), {"--serial-link", serialLink.path().toStdString()});
    else
        arguments.push_back(link.simSwitch);
    SimProcess sim(arguments);
    ASSERT_TRUE(sim.started());

    const QString port = QString::number(std::string(link.simSwitch) == "--udp-only" ? sim.udpPort() : sim.tcpPort());
    list.write(encodeTerminalList({serial ? TerminalRow{"1", "Seri", "", "9", "115200"}
                                          : TerminalRow{"1", "Simülatör", "127.0.0.1", port, "115200"}}));
    TfMain window(makeTerminalSdk());
    window.BitBtn3->click();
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
    const QByteArray expected = expectedTransferLines(sim.stateJson().at("records"), 0);
    EXPECT_EQ(expected.count('\n'), 300);
    EXPECT_EQ(file.readAll(), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEndTest,
                         ::testing::Values(Link{"Tcp", "--tcp-only"}, Link{"Udp", "--udp-only"},
                                           Link{"Serial", "--serial-link"}),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
