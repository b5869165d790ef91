// Clock, commands and device settings through the real terminal layer against yoklama-sim.
#include "tests/support/WindowFixture.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <fstream>

#include "platform/DataDir.h"
#include "tests/support/SimProcess.h"

using nlohmann::json;

namespace {

// The terminal's settings before each test: every writable item with a value of its own kind.
const json InitialOptions = {
    {"DeviceID", "1"},         {"Language", "2"},        {"IdleMinute", "0"},      {"LockOn", "5"},
    {"AlarmAttLog", "99"},     {"AlarmOpLog", "98"},     {"AlarmReRec", "3"},      {"RS232BaudRate", "9600"},
    {"NetworkOn", "1"},        {"RS232On", "0"},         {"RS485On", "0"},         {"VoiceOn", "1"},
    {"MSpeed", "2"},           {"IdlePower", "88"},      {"AutoPowerOff", "2078"}, {"AutoPowerOn", "65535"},
    {"AutoPowerSuspend", "5888"}, {"AutoAlarm1", "-1"},  {"MThreshold", "35"},     {"EThreshold", "45"},
    {"VThreshold", "15"},      {"ShowScore", "0"},       {"UnlockPerson", "1"},    {"OnlyPINCard", "0"},
    {"HiSpeedNet", "8"},       {"MustEnroll", "0"},      {"TOState", "10"},        {"TOInput", "11"},
    {"TOMenu", "60"},          {"DtFmt", "4"},           {"Must1To1", "-2"},
};

// The cells a read of InitialOptions shows, item 1 first (item 1 the terminal cannot give).
const char* const InitialCells[35] = {
    "",       "1",     "Traditional Chinese", "0",   "5",   "99",   "98",     "3",   "9600 bps",
    "Nothing", "One",  "\"-\"",               "On",  "Off", "Off",  "On",     "Auto", "88",
    "8:30",   "No",    "23:0",                "No",  "35",  "45",   "15",     "0",   "1",
    "0",      "AUTO",  "0",                   "10",  "11",  "60",   "4",      "-2",
};

}  // namespace

class AdminEndToEndTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The state file exists before the simulator starts, so the simulator loads these options
        // and is not seeded with generated records.
        ASSERT_TRUE(stateDir_.isValid());
        statePath_ = stateDir_.filePath("terminal.json").toStdString();
        std::ofstream(statePath_) << json{{"options", InitialOptions}}.dump();
        sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--state", statePath_});
        ASSERT_TRUE(sim_->started());
        openConnected(makeTerminalSdk(dataDir().toStdString()));
        ASSERT_TRUE(window->Terminal->ConnectNetwork("127.0.0.1", sim_->tcpPort()));
        // The connect's own commands are counted here, so commands() reports only what each test
        // caused.
        connectCommands_ = state().at("commands").size();
    }

    void TearDown() override
    {
        WindowTest::TearDown();   // ends the session before the simulator stops
        if (sim_) {
            EXPECT_EQ(sim_->stop(), 0);
        }
    }

    json state() const { return sim_->stateJson(); }

    // The commands the simulator has carried out since the connect, waiting up to 5 s for
    // there to be atLeast (a restart is sent without waiting for the terminal).
    json commands(size_t atLeast = 0) const
    {
        // Polls the state every 20 ms until atLeast new commands appear or 5 s pass. With atLeast
        // 0 it returns what is there at once.
        QDeadlineTimer deadline(5000);
        json done = state().at("commands");
        while (done.size() < connectCommands_ + atLeast && !deadline.hasExpired()) {
            QThread::msleep(20);
            done = state().at("commands");
        }
        // min keeps the slice start inside the array when fewer commands are logged than at the
        // connect.
        return json(done.begin() + std::ptrdiff_t(std::min(connectCommands_, done.size())), done.end());
    }

    std::unique_ptr<SimProcess> sim_;

private:
    QTemporaryDir stateDir_;
    std::string statePath_;
    size_t connectCommands_ = 0;   // what the connect itself recorded
};

TEST_F(AdminEndToEndTest, ReadsAllSettingsAndWritesBackExactlyTheChangedOnes)
{
    window->BitBtn9->click();

    for (int item = 1; item <= 35; ++item)
        EXPECT_EQ(window->vleDevInfo->Value(item), QString(InitialCells[item - 1])) << "item " << item;
    EXPECT_TRUE(memoLines().isEmpty()) << "item 1 cannot be read on these terminals: no line for it";
    // All 100 bytes are zero: the read leaves no setting marked for writing.
    EXPECT_EQ(window->PendingSettings, QByteArray(100, '\0'));

    edit(3, "English");
    edit(19, "6:45");
    edit(21, "No");
    edit(29, "100M_F");
    window->BitBtn10->click();

    EXPECT_EQ(memoLines().last(), "SetDeviceInfo OK");
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(' ').toStdString();
    json expected = InitialOptions;
    expected["Language"] = "97";  // English's code on the terminal
    // Hours go in the high byte and minutes in the low one: 6:45 is 6*256+45 = 1581, just as the
    // initial 5888 = 23*256 showed as 23:0.
    expected["AutoPowerOff"] = std::to_string(6 * 256 + 45);
    // No is written as 255.
    expected["AutoPowerSuspend"] = "255";
    // 100M_F is written as 5; the initial 8 showed as AUTO.
    expected["HiSpeedNet"] = "5";
    const json options = state().at("options");
    for (const auto& [name, value] : expected.items())
        EXPECT_EQ(options.at(name), value) << name;
    // Only the four edited items are written, in item order; unchanged items send nothing.
    EXPECT_EQ(commands(), json::parse(R"([
        {"command": "set option", "option": "Language=97"},
        {"command": "set option", "option": "AutoPowerOff=1581"},
        {"command": "set option", "option": "AutoPowerSuspend=255"},
        {"command": "set option", "option": "HiSpeedNet=5"}])"));

    // Read back, the terminal shows what was sent.
    window->BitBtn9->click();
    // The read after the write turns the stored codes back into the same cell texts.
    EXPECT_EQ(window->vleDevInfo->Value(3), "English");
    EXPECT_EQ(window->vleDevInfo->Value(19), "6:45");
    EXPECT_EQ(window->vleDevInfo->Value(21), "No");
    EXPECT_EQ(window->vleDevInfo->Value(29), "100M_F");
}

// The read-only cells are exactly the settings the terminal layer refuses to write as not
// supported.
TEST_F(AdminEndToEndTest, ReadOnlyCellsAreTheSettingsTheTerminalLayerCannotWrite)
{
    for (int item = 1; item <= 35; ++item) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        int32_t value = 0;
        window->Terminal->ReadDeviceInfo(0, item, value);
        // Languages are written by their code, which is known for English (0) only.
        if (item == 3)
            value = 0;
        int32_t error = 0;
        const bool written = window->Terminal->SetDeviceInfo(0, item, value);
        window->Terminal->LastErrorCode(error);
        // An item the terminal layer writes must be editable in the grid; one it refuses must be
        // read-only and fail with NotSupported.
        const bool editable = window->vleDevInfo->item(item - 1, 1)->flags() & Qt::ItemIsEditable;
        EXPECT_EQ(editable, written);
        if (!written)
            EXPECT_EQ(error, sdkerror::NotSupported);
    }
}

TEST_F(AdminEndToEndTest, RefusedSettingIsReportedAndStopsTheWrite)
{
    edit(4, "7");
    edit(13, "Off");
    window->BitBtn7->click();   // the restart ends the session
    ASSERT_EQ(commands(1), json::parse(R"([{"command": "restart"}])"));
    // With the session gone, the write fails at item 4, the first pending item, and goes no
    // further.
    window->BitBtn10->click();

    EXPECT_EQ(memoLines(), QStringList({QString("! SetDeviceInfo(4) ErrorNo.=%1").arg(sdkerror::NotConnected)}));
    EXPECT_EQ(window->PendingSettings.count('1'), 2) << "the refused item and the later one stay pending";
    EXPECT_EQ(commands().size(), 1u);
    // The simulator still holds the old IdleMinute value.
    EXPECT_EQ(state().at("options").at("IdleMinute"), "0");
}

TEST_F(AdminEndToEndTest, SetsReadsAndSynchronisesTheClock)
{
    window->edTermDateTime->setText("2031.07.04 09:15");
    window->SpeedButton2->click();
    EXPECT_EQ(commands().back(), json::parse(R"({"command": "set time", "time": "2031-07-04 09:15:00"})"));

    window->edTermDateTime->clear();
    window->SpeedButton3->click();
    // Only the tens of the minute are checked, since the terminal clock keeps running after the
    // set.
    EXPECT_TRUE(window->edTermDateTime->text().startsWith("2031.07.04 09:1")) << window->edTermDateTime->text().toStdString();

    // A month the terminal cannot take is refused there and, like every refusal here, not reported.
    window->edTermDateTime->setText("2031.13.04 09:15");
    window->SpeedButton2->click();
    // The refused set adds nothing to the commands log.
    EXPECT_EQ(commands().size(), 1u);

    window->SpeedButton4->click();
    // Synchronising sends the host's current time, so only its date is compared.
    const json synced = commands().back();
    EXPECT_EQ(synced.at("command"), "set time");
    EXPECT_EQ(synced.at("time").get<std::string>().substr(0, 10),
              QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    window->SpeedButton3->click();
    EXPECT_TRUE(window->edTermDateTime->text().startsWith(QDate::currentDate().toString("yyyy.MM.dd ")));
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty());
}

TEST_F(AdminEndToEndTest, CommandsReachTheTerminal)
{
    window->BitBtn4->click();
    window->BitBtn5->click();
    window->BitBtn6->click();
    window->BitBtn8->click();   // power off last: the terminal answers nothing more

    // commands(4) waits until all four are logged before comparing.
    EXPECT_EQ(commands(4), json::parse(R"([
        {"command": "clear administrators"},
        {"command": "clear display"},
        {"command": "voice", "data": "00000000", "index": 0},
        {"command": "power off"}])"));
    // Clearing administrators brings the admins counter down to zero.
    EXPECT_EQ(state().at("counts").at("admins"), 0);
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty());
}

TEST_F(AdminEndToEndTest, AddressWriteIsFollowedByRestart)
{
    window->edTerminalIp->setText("192.168.1.201");
    window->SpeedButton5->click();

    // The address write is followed by a restart with no further click; commands(2) waits for
    // both.
    EXPECT_EQ(commands(2), json::parse(R"([
        {"command": "set option", "option": "IPAddress=192.168.1.201"},
        {"command": "restart"}])"));
    // The new address is kept among the terminal's settings.
    EXPECT_EQ(state().at("options").at("IPAddress"), "192.168.1.201");
}

TEST_F(AdminEndToEndTest, RestartReachesTheTerminal)
{
    window->BitBtn7->click();
    // commands(1) waits for the restart, which is sent without waiting for the terminal's answer.
    EXPECT_EQ(commands(1), json::parse(R"([{"command": "restart"}])"));
}
