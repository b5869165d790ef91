// The window while a slow terminal works: it keeps handling events, its gauge follows the
// download, it takes no input, and closing it ends the work cleanly. Against a real
// yoklama-sim that answers every request late.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "app/ProcessState.h"
#include "terminals/TerminalListFile.h"
#include "tests/support/SimProcess.h"
#include "tests/support/WindowFixture.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class LiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AttendanceRecordCount = 0;
        CurrentMachineNumber = 0;
        ASSERT_TRUE(sim.started());
        list.write(encodeTerminalList(
            {TerminalRow{"1", "Simülatör", "127.0.0.1", QString::number(sim.tcpPort()), "115200"}}));
        window = std::make_unique<TfMain>(makeTerminalSdk(dataDir().toStdString()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->BitBtn3->click();
        ASSERT_EQ(window->Label6->text(), "Bağlı...") << window->Memo1->toPlainText().toStdString();
        ASSERT_EQ(AttendanceRecordCount, RecordCount);
        window->edTermFile->setText(recordsPath);
    }
    void TearDown() override
    {
        window.reset();
        AttendanceRecordCount = 0;
    }

    // Clicks "Bilgi Aktar" while `tick` runs every 20 ms; returns once the handler has ended.
    void transferWhileTicking(const std::function<void()>& tick)
    {
        QTimer ticker;
        ticker.callOnTimeout([&] {
            ++ticks;
            tick();
        });
        ticker.start(20);
        window->bitbtBilgiAktar->click();
    }

    // The transfer file holds whole lines only.
    void expectWholeLines() const
    {
        QFile file(recordsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        for (const QByteArray& line : bytes.split('\n').mid(0, bytes.count('\n')))
            EXPECT_EQ(line.size(), 60) << line.toStdString();
    }

    // Enough records for the download to take seconds when every request is answered late.
    static constexpr int RecordCount = 20000;
    QTemporaryDir dir;
    QString recordsPath = dir.filePath("Records.txt");
    FileBesideExecutable list{"TermList.lst"};
    FileBesideExecutable settings{"Settings.ini"};
    RecordedErrorBoxes boxes;
    SimProcess sim{{"--tcp-only", "--state", dir.filePath("state.json").toStdString(), "--records",
                    std::to_string(RecordCount), "--delay-ms", "150"}};
    std::unique_ptr<TfMain> window;
    int ticks = 0;
};

TEST_F(LiveWindowTest, DuringASlowTransferTheWindowRepaintsAndTheGaugeFollowsTheDownload)
{
    PaintCounter gaugePaints(*window->Gauge1);
    QList<int> downloadValues;  // gauge values between empty and full, seen while the call ran
    bool busyCursor = false;
    transferWhileTicking([&] {
        const int value = window->Gauge1->Progress();
        if (value > 0 && value < RecordCount && (downloadValues.isEmpty() || downloadValues.last() != value))
            downloadValues << value;
        if (const QCursor* cursor = QApplication::overrideCursor())
            busyCursor = busyCursor || cursor->shape() == Qt::WaitCursor;
    });

    EXPECT_GT(ticks, 10);
    EXPECT_GT(gaugePaints.paints, 2);
    EXPECT_TRUE(busyCursor);
    // The records are counted without a pause for events: a value in between is the download's.
    ASSERT_GE(downloadValues.size(), 2);
    EXPECT_TRUE(std::is_sorted(downloadValues.begin(), downloadValues.end()));
    // Then it ends where it always has: every record counted, every line written.
    EXPECT_EQ(window->Gauge1->Progress(), RecordCount);
    EXPECT_EQ(window->Gauge1->PercentDone(), 100);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(' ').toStdString();
    expectWholeLines();
    EXPECT_EQ(QFileInfo(recordsPath).size(), 61 * RecordCount);
}

TEST_F(LiveWindowTest, ControlsTakeNoInputDuringACallAndTakeItAgainAfter)
{
    const QString memo = window->Memo1->toPlainText();
    const int rows = window->sgTermList->RowCount();
    window->termNo->setText("2");
    window->termAd->setText("Yeni");
    bool triedDuringCall = false;
    transferWhileTicking([&] {
        if (triedDuringCall || window->Gauge1->Progress() == 0)
            return;
        triedDuringCall = true;
        // Typing, "Ekle" by mouse and by keyboard, and a double-click on the list that would connect.
        QTest::keyClicks(window->termAd, "x");
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        window->BitBtn1->setFocus();
        QTest::keyClick(window->BitBtn1, Qt::Key_Space);
        QTest::mouseDClick(window->sgTermList->viewport(), Qt::LeftButton, {}, QPoint(50, 9));
        // A click that comes another way starts no second handler either.
        window->BitBtn3->click();
    });

    ASSERT_TRUE(triedDuringCall);
    EXPECT_EQ(window->termAd->text(), "Yeni");
    EXPECT_EQ(window->sgTermList->RowCount(), rows);
    EXPECT_EQ(window->Memo1->toPlainText(), memo);
    EXPECT_EQ(window->Gauge1->Progress(), RecordCount);

    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(window->sgTermList->Cell(2, rows), "Yeni");
}

TEST_F(LiveWindowTest, ClosingDuringATransferEndsItCleanly)
{
    QElapsedTimer sinceClose;
    transferWhileTicking([&] {
        if (!sinceClose.isValid() && window->Gauge1->Progress() > 0) {
            sinceClose.start();
            window->close();
        }
    });

    ASSERT_TRUE(sinceClose.isValid());
    // Cut short within a second or two (a generous bound: only that it did not hang).
    EXPECT_LT(sinceClose.elapsed(), 5000);
    EXPECT_FALSE(window->isVisible());
    EXPECT_LT(window->Gauge1->Progress(), RecordCount);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(' ').toStdString();
    expectWholeLines();
    EXPECT_TRUE(sim.stateJson().at("enabled"));
}

}  // namespace
