// Connecting to the selected row and the device summary, over the fake terminal layer; a
// refused connect also through the real one.
#include <QAbstractButton>
#include <QHeaderView>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ProcessState.h"
#include "connection/DeviceSummary.h"
#include "connection/TerminalConnect.h"
#include "platform/Errors.h"
#include "terminals/TerminalListFile.h"
#include "terminals/TerminalListGrid.h"
#include "tests/support/SimProcess.h"
#include "tests/support/WindowFixture.h"

namespace {

// Cells are given in grid column order: number, name, address, port and baud rate. The name is
// always "Ad", because connecting never converts it.
TerminalRow row(const char* number, const char* address, const char* port, const char* baud)
{
    return {number, "Ad", address, port, baud};
}

TEST(ConnectTerminal, ConvertsTheRowsCellsBeforeAnyTerminalCall)
{
    const struct {
        const char* what;
        TerminalRow row;
        const char* outcome;   // the call made, or the conversion error
    } cases[] = {
        {"network", row("1", "10.0.0.5", "4370", "x"), "ConnectNetwork 10.0.0.5 4370"},
        {"serial: COM port, number, baud rate", row("2", "", "3", "115200"), "ConnectSerial 3 2 115200"},
        {"network, bad port", row("1", "10.0.0.5", "43x", "115200"), "'43x' is not a valid integer value"},
        {"the empty row: baud rate first", row("", "", "", ""), "'' is not a valid integer value"},
        {"serial: baud rate first", row("n", "", "p", "b"), "'b' is not a valid integer value"},
        {"serial: number second", row("n", "", "p", "9600"), "'n' is not a valid integer value"},
        {"serial: port third", row("1", "", "p", "9600"), "'p' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // A fresh double for each case keeps the recorded calls to that case alone.
        FakeTerminalSdk terminal;
        QString outcome;
        try {
            // On success, the attempt's operation must begin the recorded calls. A ConversionError
            // instead proves that no terminal call was made.
            const ConnectAttempt attempt = connectTerminal(terminal, c.row);
            outcome = terminal.calls.join('|');
            EXPECT_TRUE(outcome.startsWith(attempt.operation)) << c.what;
        } catch (const ConversionError& error) {
            outcome = QString::fromUtf8(error.what());
            EXPECT_TRUE(terminal.calls.isEmpty()) << c.what;
        }
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
}

// The window is built after the two list rows are written, because start-up reads the list file.
// Row 1 is a network terminal and row 2 a serial one.
class ConnectWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These values are shared across tests, so each test starts them at zero.
        AttendanceRecordCount = 0;
        CurrentMachineNumber = 0;
        list.write(encodeTerminalList({{"1", "Kapı", "10.0.0.5", "4370", "115200"}, {"2", "Seri", "", "3", "9600"}}));
        w = std::make_unique<FakeWindow>();
    }
    void TearDown() override
    {
        // The window goes first, before the count is reset and before the files beside the
        // executable are removed.
        w.reset();
        AttendanceRecordCount = 0;
    }
    FakeTerminalSdk& terminal() { return w->terminal; }
    TfMain& window() { return w->window; }
    // The memo's text is split into one entry per line, so whole summaries can be compared.
    QStringList memo() { return window().Memo1->toPlainText().split('\n'); }
    QColor labelColour() { return window().Label6->palette().color(QPalette::WindowText); }
    // This fills the double's answers with known values. Status item n answers n*100, so item 6
    // gives 600, the figure that becomes AttendanceRecordCount.
    void knownTerminal()
    {
        FakeTerminalSdk& t = terminal();
        t.mac = "02:00:00:10:a2:3b";
        t.firmware = "Ver 6.60 Apr 28 2010";
        t.serialNumber = "0345135020175";
        t.terminalType = "YK-SIM";
        t.address = "10.0.0.5";
        // The clock is given as year, month, day, hour, minute and second. The memo shows it
        // unpadded, while edTermDateTime shows it zero-padded without seconds.
        const int32_t clock[6] = {2009, 3, 7, 9, 5, 0};
        std::copy(std::begin(clock), std::end(clock), t.clock);
        for (int32_t item = 1; item <= 12; ++item)
            t.status[item] = item * 100;
    }

    FileBesideExecutable list{"TermList.lst"};
    FileBesideExecutable settings{"Settings.ini"};
    RecordedErrorBoxes boxes;
    std::unique_ptr<FakeWindow> w;
};

TEST_F(ConnectWindowTest, AConnectWritesTheSummaryAndOpensTheTransfer)
{
    knownTerminal();
    window().sgTermList->SetRow(1);
    window().BitBtn3->click();

    EXPECT_EQ(memo(), (QStringList{
                          "MAC Adresi: 02:00:00:10:a2:3b",
                          "Firmware Versiyon: Ver 6.60 Apr 28 2010",
                          "Seri Numarası: 0345135020175",
                          "Terminal Tipi: YK-SIM",
                          "Terminal Tarihi ve Saati : 2009/3/7 9:5:0",
                          "Toplam Yönetici          : 100",
                          "Toplam Kullanıcı         : 200",
                          "Toplam Parmak İzi        : 300",
                          "Toplam Şifre             : 400",
                          "Toplam Yönetici Kaydı    : 500",
                          "Toplam Giriş Çıkış Kaydı : 600",
                          "Parmak İzi Kapasitesi    : 700",
                          "Kullanıcı Kapasitesi     : 800",
                          "Hareket Kapasitesi       : 900",
                          "Kalan Parmak İzi Kapasitesi: 1000",
                          "Kalan Kullanıcı Kapasitesi: 1100",
                          "Kalan Kayıt Kapasitesi   : 1200",
                      }));
    // The count comes from status item 6: 6*100 = 600.
    EXPECT_EQ(AttendanceRecordCount, 600);
    EXPECT_EQ(window().Label6->text(), "Bağlı...");
    EXPECT_EQ(labelColour(), QColor(0, 0, 255));
    EXPECT_EQ(window().edTermDateTime->text(), "2009.03.07 09:05");
    EXPECT_EQ(window().edTerminalIp->text(), "10.0.0.5");
    EXPECT_TRUE(window().bitbtBilgiAktar->isEnabled());
    EXPECT_TRUE(window().TabSheet2->isEnabled());
    EXPECT_EQ(terminal().calls.first(), "ConnectNetwork 10.0.0.5 4370");
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(ConnectWindowTest, EmptyTextsAndFailedItemsStillGiveTheirLines)
{
    AttendanceRecordCount = 77;
    terminal().status = {{1, 5}, {2, 6}};   // items 3 to 12 fail
    terminal().lastError = sdkerror::NotSupported;
    terminal().mac = "Ж-日";                // letters code page 1254 cannot hold
    window().sgTermList->SetRow(2);
    window().BitBtn3->click();

    // The summary always has 17 lines: four text lines, the clock and one line for each of the 12
    // status items. Item n sits at index n+4, so item 6 is lines[10].
    const QStringList lines = memo();
    ASSERT_EQ(lines.size(), 17);
    // Each letter that code page 1254 cannot hold becomes "?". Texts the double does not answer
    // still print their label with nothing after it.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"MAC Adresi: ?-?", "Firmware Versiyon: ", "Seri Numarası: ",
                                            "Terminal Tipi: "}));
    // A clock the terminal does not answer prints as zeros.
    EXPECT_EQ(lines[4], "Terminal Tarihi ve Saati : 0/0/0 0:0:0");
    EXPECT_EQ(lines[6], "Toplam Kullanıcı         : 6");
    EXPECT_EQ(lines[7], "! GetDeviceStatus(3) ErrorNo.=-100");
    EXPECT_EQ(lines[10], "! GetDeviceStatus(6) ErrorNo.=-100");
    EXPECT_EQ(lines[16], "! GetDeviceStatus(12) ErrorNo.=-100");
    EXPECT_EQ(AttendanceRecordCount, 77) << "a failed item 6 leaves the count as it was";
    EXPECT_EQ(terminal().calls.first(), "ConnectSerial 3 2 9600");
}

// A layer that answers the first LastErrorCode only, leaving its out number as it came later.
class TerminalWithOneErrorNumber : public FakeTerminalSdk {
public:
    // After the first call, this returns false and leaves the out number alone, so the caller
    // keeps whatever value it passed in.
    bool LastErrorCode(int32_t& errorNumber) override
    {
        if (answered_)
            return false;
        answered_ = true;
        return FakeTerminalSdk::LastErrorCode(errorNumber);
    }

private:
    bool answered_ = false;
};

TEST(DeviceSummary, TheErrorNumberCarriesOverFromItemToItem)
{
    TerminalWithOneErrorNumber terminal;
    // Items 3 and 5 are missing. Item 3 gets its error number from the only answered call, and
    // item 5 gets none of its own.
    terminal.status = {{1, 1}, {2, 2}, {4, 4}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}};
    int32_t count = 0;
    const QStringList lines = deviceSummaryLines(terminal, 0, count);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[7], "! GetDeviceStatus(3) ErrorNo.=-100");
    EXPECT_EQ(lines[9], "! GetDeviceStatus(5) ErrorNo.=-100") << "the number item 3 left";
    // The count still comes from item 6, which answered 6.
    EXPECT_EQ(count, 6);
}

TEST_F(ConnectWindowTest, ARefusedConnectAfterASuccessfulOne)
{
    knownTerminal();
    // The first connect succeeds, which fills the clock and address fields.
    window().BitBtn3->click();
    terminal().connectResult = false;
    terminal().address = "10.9.9.9";
    window().BitBtn3->click();

    // A refused connect replaces the memo with two lines, naming the call and its error number.
    EXPECT_EQ(memo(), (QStringList{"Bağlantı Kurulamadı...", "! ConnectNetwork ErrorNo.=-2"}));
    EXPECT_EQ(window().Label6->text(), "Bağlı Değil...");
    EXPECT_EQ(labelColour(), QColor(255, 0, 0));
    EXPECT_FALSE(window().bitbtBilgiAktar->isEnabled());
    EXPECT_FALSE(window().TabSheet2->isEnabled());
    // Both fields keep the values from the earlier connect, because a refused connect does not
    // rewrite them.
    EXPECT_EQ(window().edTermDateTime->text(), "2009.03.07 09:05");
    EXPECT_EQ(window().edTerminalIp->text(), "10.0.0.5");
}

TEST_F(ConnectWindowTest, ARefusedSerialConnectNamesItsCall)
{
    terminal().connectResult = false;
    window().sgTermList->SetRow(2);
    window().BitBtn3->click();
    // The serial row's refusal names ConnectSerial, not ConnectNetwork.
    EXPECT_EQ(memo(), (QStringList{"Bağlantı Kurulamadı...", "! ConnectSerial ErrorNo.=-5"}));
    EXPECT_EQ(window().Label6->text(), "Bağlı Değil...");
}

TEST_F(ConnectWindowTest, ACellThatIsNotANumberStopsBeforeTheTerminal)
{
    window().Memo1->appendPlainText("earlier");
    // Column 4 is the port of the network row.
    window().sgTermList->SetCell(4, 1, "43x");
    window().BitBtn3->click();

    EXPECT_EQ(boxes.texts, QStringList{"'43x' is not a valid integer value."});
    EXPECT_TRUE(terminal().calls.isEmpty());
    // The memo is emptied before the failing conversion, so even the earlier text is gone.
    EXPECT_TRUE(window().Memo1->toPlainText().isEmpty());
    EXPECT_EQ(window().Label6->text(), "Bağlı Değil...");
    EXPECT_FALSE(window().bitbtBilgiAktar->isEnabled());
}

// The fixed row, the fixed column, the corner where they meet and the empty area under the
// rows: a double-click anywhere connects to the current row, which it leaves as it was.
TEST_F(ConnectWindowTest, DoubleClickingAnywhereOnTheGridConnectsToTheCurrentRow)
{
    window().show();
    // The grid needs real geometry on screen before a click point can hit its headers and corner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    StringGrid& grid = *window().sgTermList;
    // The corner button is the only QAbstractButton among the grid's children.
    auto* corner = grid.findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    const struct {
        const char* what;
        QWidget* widget;
        QPoint at;
    } places[] = {
        {"fixed row", grid.horizontalHeader()->viewport(), {50, 9}},
        {"fixed column", grid.verticalHeader()->viewport(), {3, 9}},
        {"corner", corner, {3, 9}},
        {"empty area", grid.viewport(), {50, grid.viewport()->height() - 5}},
    };
    for (const auto& place : places) {
        // Row 2 is made current again before each double-click. The check after it shows that a
        // click outside the data cells does not move the current row.
        grid.SetRow(2);
        terminal().calls.clear();
        QTest::mouseDClick(place.widget, Qt::LeftButton, {}, place.at);
        EXPECT_EQ(terminal().calls.value(0), "ConnectSerial 3 2 9600") << place.what;
        EXPECT_EQ(grid.Row(), 2) << place.what;
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(ConnectWindowTest, DoubleClickingARowConnectsToIt)
{
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    StringGrid& grid = *window().sgTermList;
    // The serial row is found by its name cell, so the click lands on data row 2.
    const QList<QTableWidgetItem*> serial = grid.findItems("Seri", Qt::MatchExactly);
    ASSERT_EQ(serial.size(), 1);
    const QRect cell = grid.visualItemRect(serial.first());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid.Row(), 2);
    ASSERT_FALSE(terminal().calls.isEmpty());
    EXPECT_EQ(terminal().calls.first(), "ConnectSerial 3 2 9600");
}

// The real terminal layer tells why a connect failed: a serial port that is not there, a
// terminal that asks for a comm key.
TEST(ConnectThroughTheTerminalLayer, ARefusedConnectGivesItsErrorNumber)
{
    // This starts a simulated terminal that asks for a comm key.
    SimProcess keyed({"--comm-key", "1234"});
    ASSERT_TRUE(keyed.started());
    // No COM250 link beside the test and no /dev/ttyS249: the serial port is missing.
    FileBesideExecutable list{"TermList.lst",
                              encodeTerminalList({{"1", "Yok", "", "250", "9600"},
                                                  {"1", "Anahtarlı", "127.0.0.1",
                                                   QString::number(keyed.tcpPort()), "115200"}})};
    FileBesideExecutable settings{"Settings.ini"};
    RecordedErrorBoxes boxes;
    // This window uses the real terminal layer, built over the directory beside the executable,
    // not the fake.
    TfMain window(makeTerminalSdk(dataDir().toStdString()));
    const struct {
        int row;
        QString errorLine;
    } cases[] = {
        {1, QString("! ConnectSerial ErrorNo.=%1").arg(sdkerror::NoSuchSerialPort)},
        {2, "! ConnectNetwork ErrorNo.=2005"},
    };
    // The same window serves both rows, and each connect replaces the memo's lines.
    for (const auto& c : cases) {
        window.sgTermList->SetRow(c.row);
        window.BitBtn3->click();
        EXPECT_EQ(window.Memo1->toPlainText().split('\n'), (QStringList{"Bağlantı Kurulamadı...", c.errorLine}));
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
}

}   // namespace
