// The one-second system clock on the settings tab.
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "platform/ClockText.h"
#include "tests/support/WindowFixture.h"

namespace {

class ClockTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Each window in these tests opens beside an empty TermList.lst.
        writeBesideExecutable("TermList.lst", {});
    }
    void TearDown() override
    {
        // Undoes the locale the test set, using the default captured when the fixture was built.
        QLocale::setDefault(savedLocale);
        WindowTest::TearDown();
    }

    // Expected text is built with the same formatter, at minute resolution, from a moment taken
    // around the tick.
    static QString clockText(const QDateTime& moment, QChar separator)
    {
        const QDate d = moment.date();
        const QTime t = moment.time();
        return formatClockText(d.year(), d.month(), d.day(), t.hour(), t.minute(), separator);
    }

    // Holds the default locale as it was before any test changed it.
    QLocale savedLocale;
};

TEST_F(ClockTest, ShowsTheLocalTimeWithTheLocalesSeparator)
{
    const struct {
        QLocale locale;
        QChar separator;
    } cases[] = {
        {QLocale(QLocale::Turkish, QLocale::Turkey), u':'},
        {QLocale(QLocale::Finnish, QLocale::Finland), u'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        open();
        const QDateTime before = QDateTime::currentDateTime();
        window->Timer1Timer(window->Timer1);
        const QDateTime after = QDateTime::currentDateTime();

        const QString text = window->edSystemDateTime->text();
        // Only the hour-minute separator follows the locale; the date always uses dots, e.g.
        // "2024.03.05 08:07" in Turkish and "2024.03.05 08.07" in Finnish.
        const QString hourMinute = QString("\\d\\d") + QRegularExpression::escape(c.separator) + "\\d\\d";
        EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d " + hourMinute + "$").match(text).hasMatch())
            << text.toStdString();
        // The tick may fall on either side of a minute change, so a text matching the moment
        // before or the moment after the tick is accepted.
        EXPECT_TRUE(text == clockText(before, c.separator) || text == clockText(after, c.separator))
            << text.toStdString();
    }
}

TEST_F(ClockTest, TicksEverySecondFromStart)
{
    open();
    // The first tick is only due a second after start, so the field is still empty right after
    // opening.
    EXPECT_TRUE(window->edSystemDateTime->text().isEmpty());
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 1000);
    // 2500 ms covers the first 1000 ms tick with room for a slow event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->edSystemDateTime->text().isEmpty(); }, 2500));
    // The tick writes whatever the clock says, also over text put there in between.
    window->edSystemDateTime->setText("x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->edSystemDateTime->text() != "x"; }, 2500));
    EXPECT_TRUE(errorBoxes.isEmpty());
}

}   // namespace
