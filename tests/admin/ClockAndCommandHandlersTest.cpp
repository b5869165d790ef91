// Clock, address and one-click command buttons over the terminal test double.
#include "tests/support/WindowFixture.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TEST_F(AdminWindowTest, EachCommandMakesItsOneCallAndReportsNothing)
{
    const std::pair<QAbstractButton*, QStringList> commands[] = {
        {window->SpeedButton4, {"SyncTerminalClock 12"}},
        {window->BitBtn4, {"ClearAdmins 12"}},
        {window->BitBtn5, {"ClearTerminalScreen"}},   // takes no machine number
        {window->BitBtn6, {"SoundBeep 2000"}},
        {window->BitBtn7, {"RestartTerminal 12"}},
        {window->BitBtn8, {"PowerOffTerminal 12"}},
        {window->SpeedButton5, {"WriteTerminalAddress 12 ", "RestartTerminal 12"}},   // empty address sent as it is
    };
    // SetUp left the machine number at 0, so setting it here makes every expected call that takes
    // a machine number carry 12.
    CurrentMachineNumber = 12;
    // The address button reads this field; leaving it empty shows that an empty address goes out
    // to the terminal as it is, followed by a restart, and is not refused.
    window->edTerminalIp->clear();
    for (const auto& [button, calls] : commands) {
        // Cleared before each click so that each button's calls are compared alone and in their
        // order, e.g. the address button must give exactly the write and then the restart.
        fake->calls.clear();
        button->click();
        EXPECT_EQ(fake->calls, calls) << button->objectName().toStdString();
    }
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty());
}

// Refuses every address; records calls like the plain double.
class AddressRefusingTerminal : public FakeTerminalSdk {
public:
    // Passes the call to the base double first, so the call is still recorded, then sets an error
    // number and reports failure.
    bool WriteTerminalAddress(int32_t machineNumber, const std::string& address) override
    {
        FakeTerminalSdk::WriteTerminalAddress(machineNumber, address);
        lastError = 2001;
        return false;
    }
};

TEST_F(AdminWindowTest, AddressWriteRestartsEvenWhenRefused)
{
    auto terminal = std::make_unique<AddressRefusingTerminal>();
    FakeTerminalSdk* refusing = terminal.get();
    // The window now talks to the refusing double, and the machine number is still the 0 that
    // SetUp left, hence the 0 in the expected calls.
    window->Terminal = std::move(terminal);
    window->edTerminalIp->setText("192.168.1.201");

    window->SpeedButton5->click();

    // The restart follows even though the address write failed, and the failure shows neither in
    // the memo nor in an error box.
    EXPECT_EQ(refusing->calls, QStringList({"WriteTerminalAddress 0 192.168.1.201", "RestartTerminal 0"}));
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty());
}

// The clock text is cut at fixed positions, not by its separators. Seconds are dropped and sent as
// 0, and out-of-range parts such as month 13 and hour 25 are sent unchecked. A short part shifts
// the cut: in "2024.3.5 8:07" the two characters read as the month are "3.", which is no integer,
// so nothing is sent.
TEST_F(AdminWindowTest, ClockTextIsSentByPositionOrRefusedBeforeSending)
{
    const struct {
        const char* text;
        const char* call;    // nullptr: refused
        const char* error;
    } cases[] = {
        {"2024.03.05 08:07", "WriteTerminalClock 3 2024 3 5 8 7 0", nullptr},
        {"2024.03.05 08:07:45", "WriteTerminalClock 3 2024 3 5 8 7 0", nullptr},
        {"2024.13.05 25:07", "WriteTerminalClock 3 2024 13 5 25 7 0", nullptr},
        {"2024.3.5 8:07", nullptr, "'3.' is not a valid integer value."},
        {"24.03.05 08:07", nullptr, "'24.0' is not a valid integer value."},
        {"", nullptr, "'' is not a valid integer value."},
    };
    CurrentMachineNumber = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fake->calls.clear();
        errorBoxes.clear();
        window->edTermDateTime->setText(c.text);

        window->SpeedButton2->click();

        EXPECT_EQ(fake->calls, c.call ? QStringList({c.call}) : QStringList());
        EXPECT_EQ(errorBoxes, c.error ? QStringList({c.error}) : QStringList());
        // The field keeps the operator's text after both a send and a refusal.
        EXPECT_EQ(window->edTermDateTime->text(), c.text);   // not refreshed
    }
    EXPECT_TRUE(memoLines().isEmpty());
}

TEST_F(AdminWindowTest, SystemClockTextIsAcceptedAsTerminalClockText)
{
    const QLocale previous;
    // Under this locale the system clock writes its time with ':', which is the same text the
    // terminal clock button reads.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    window->Timer1Timer(window->Timer1);
    // Restored at once so no later test runs under the Turkish default.
    QLocale::setDefault(previous);
    const QDate today = QDate::currentDate();

    window->edTermDateTime->setText(window->edSystemDateTime->text());
    window->SpeedButton2->click();

    ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(' ').toStdString();
    ASSERT_EQ(fake->calls.size(), 1);
    // Only the date part is compared, because the minute may move on between the tick and the
    // click.
    EXPECT_TRUE(fake->calls[0].startsWith(
        QString("WriteTerminalClock 0 %1 %2 %3 ").arg(today.year()).arg(today.month()).arg(today.day())))
        << fake->calls[0].toStdString();
}

TEST_F(AdminWindowTest, ClockReadShowsTerminalClockText)
{
    const int32_t clock[6] = {2024, 3, 5, 8, 7, 45};
    std::copy(std::begin(clock), std::end(clock), fake->clock);
    window->edTermDateTime->clear();

    window->SpeedButton3->click();

    // Seconds are dropped, and the month, day, hour and minute are padded to two digits.
    EXPECT_EQ(window->edTermDateTime->text(), "2024.03.05 08:07");
    EXPECT_EQ(fake->calls, QStringList({"ReadTerminalClock 0"}));
}
