/*
 * Checks that Gauge keeps its progress between zero and its maximum, truncates the percentage it
 * reports, and refuses a negative maximum. It also checks that the widget repaints at once only
 * when the whole percentage changes. The paint test counts Paint events through an event filter,
 * then grabs the widget to check the bar's colours.
 */
#include "controls/Gauge.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

TEST(Gauge, ProgressHoldsWithinItsRange)
{
    Gauge gauge;
    // Each case sets the maximum, then the progress, then adds to it. In the first case 3 of 200
    // is 1.5 % and reads as 1. In the fourth, 2147483646 plus 5 would pass the int range but is
    // held at the maximum.
    const struct {
        int max;
        int progress;   // set before reading
        int add;
        int heldProgress, percent;
    } cases[] = {
        {200, 0, 3, 3, 1},          {3, 0, 5, 3, 100},          {0, 0, 1, 0, 0},
        {2147483647, 2147483646, 5, 2147483647, 100},          {10, -4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        gauge.AddProgress(c.add);
        EXPECT_EQ(gauge.Progress(), c.heldProgress) << c.max;
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.max;
    }
    try {
        gauge.SetMaxValue(-1);
        ADD_FAILURE() << "a negative maximum was taken";
    } catch (const RangeError& error) {
        EXPECT_STREQ(error.what(), "Value must be between 1 and 2147483647");
    }
    // The refused call leaves the maximum from the last case, 10.
    EXPECT_EQ(gauge.MaxValue(), 10);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The bool adds one for a Paint event and nothing otherwise; returning false lets the
        // widget still handle the event.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(Gauge, RepaintsAtOnceWhenTheWholePercentageChanges)
{
    Gauge gauge;
    // Inside a one-pixel border the bar is 200 pixels wide, so with a maximum of 200 each unit of
    // progress is one pixel: at 50 % x = 20 is red and x = 180 is white.
    gauge.resize(202, 25);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    gauge.SetMaxValue(200);
    // Lets the paints queued by showing and setting the maximum go out before the counter is
    // installed.
    QCoreApplication::processEvents();
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    // No event loop runs below, as during a transfer: every paint counted came at once.
    gauge.AddProgress(1);   // 0.5 %: still 0
    EXPECT_EQ(counter.paints, 0);
    gauge.AddProgress(1);   // 1 %
    EXPECT_EQ(counter.paints, 1);
    gauge.AddProgress(98);   // 50 %
    EXPECT_EQ(counter.paints, 2);

    // Half the bar inside the border is red, the rest white.
    const QImage image = gauge.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, 3)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(180, 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(0, 12)), QColor(Qt::black)) << "single border";
}

}   // namespace
