// The transfer-file setting and the transfer through the window, over the fake terminal layer.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/ProcessState.h"
#include "platform/Cp1254.h"
#include "terminals/TerminalListFile.h"
#include "tests/support/WindowFixture.h"

namespace {

// The lines that the fake terminal's two records form with machine number 0; the second has
// leading blanks in its enroll text, verify mode 15, state 1 and work code 9.
const QByteArray line123 = "00000 0000000123 00001 00000 2024/03/05 08:07:09 0000000000\r\n";
const QByteArray line42 = "00000 0000000042 00015 00001 2024/03/05 17:30:00 0000000009\r\n";

class TransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // CurrentMachineNumber is a global read by the transfer handler, so each test starts at 0,
        // and TearDown resets it along with AttendanceRecordCount.
        CurrentMachineNumber = 0;
    }
    void TearDown() override
    {
        AttendanceRecordCount = 0;
        CurrentMachineNumber = 0;
    }
    // A window connected to a terminal that holds the two records above and reports
    // recordCount of them; the transfer file is in dir.
    std::unique_ptr<FakeWindow> openWindow(int32_t recordCount = 2)
    {
        auto w = std::make_unique<FakeWindow>();
        w->terminal.records = {{"123", 1, 0, 2024, 3, 5, 8, 7, 9, 0}, {"  42", 15, 1, 2024, 3, 5, 17, 30, 0, 9}};
        // The reported count need not match the two records held, which lets the gauge tests vary
        // it independently.
        w->terminal.status[6] = recordCount;
        w->window.BitBtn3->click();
        EXPECT_EQ(AttendanceRecordCount, recordCount);
        // Calls made while connecting are cleared, so each test sees only the transfer's calls.
        w->terminal.calls.clear();
        w->window.edTermFile->setText(records());
        return w;
    }
    QString records() const { return dir.filePath("Records.txt"); }
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    FileBesideExecutable list{"TermList.lst", encodeTerminalList({{"1", "Kapı", "10.0.0.5", "4370", "115200"}})};
    FileBesideExecutable settings{"Settings.ini"};
    FileBesideExecutable defaultRecords{"Records.txt"};
    RecordedErrorBoxes boxes;
};

TEST_F(TransferWindowTest, TwoTransfersAppendEveryRecordTwice)
{
    auto w = openWindow();
    CurrentMachineNumber = 7;
    // The machine number is read at click time, so both transfers write 00007 as the first field.
    w->window.bitbtBilgiAktar->click();
    w->window.bitbtBilgiAktar->click();
    QByteArray machine7 = line123 + line42;
    // Only the first field changes; each line starts with "00000 00000", and that is the only
    // place the text occurs.
    machine7.replace("00000 00000", "00007 00000");
    EXPECT_EQ(read(records()), machine7 + machine7);
    // Two FinishLogRead calls and both copies in the file: the second transfer appends rather than
    // replaces.
    EXPECT_EQ(w->terminal.calls.filter("FinishLogRead").size(), 2);
    EXPECT_EQ(w->window.Gauge1->MaxValue(), 2);
    EXPECT_EQ(w->window.Gauge1->Progress(), 2);
    EXPECT_EQ(w->window.Gauge1->PercentDone(), 100);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(TransferWindowTest, TheGaugeHoldsAtItsMaximum)
{
    const struct {
        int32_t count;
        int progress, percent;
    } cases[] = {{0, 0, 0}, {1, 1, 100}, {4, 2, 50}};
    for (const auto& c : cases) {
        auto w = openWindow(c.count);
        w->window.bitbtBilgiAktar->click();
        EXPECT_EQ(w->window.Gauge1->Progress(), c.progress) << c.count;
        EXPECT_EQ(w->window.Gauge1->PercentDone(), c.percent) << c.count;
    }
    // All three windows write to the same file, so it holds the two lines three times.
    EXPECT_EQ(read(records()), (line123 + line42).repeated(3)) << "every record is written whatever the count";
}

TEST_F(TransferWindowTest, ALogThatCannotBeLoadedLeavesAnEmptyFile)
{
    auto w = openWindow();
    // LoadAttendanceLog fails, but the file was opened and created before that call, so it exists
    // empty and FinishLogRead is skipped.
    w->terminal.loadResult = false;
    w->window.bitbtBilgiAktar->click();
    EXPECT_EQ(read(records()), "");
    EXPECT_EQ(w->terminal.calls, QStringList{"LoadAttendanceLog 0"});
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(TransferWindowTest, ABadEnrollNumberStopsWithEarlierLinesKept)
{
    auto w = openWindow();
    // formatTransferLine throws ConversionError on 12a; the catch in transferAttendanceLog flushes
    // line123 and rethrows, and the window shows the message.
    w->terminal.records.insert(w->terminal.records.begin() + 1, FakeRecord{"12a"});
    w->window.bitbtBilgiAktar->click();
    EXPECT_EQ(boxes.texts, QStringList{"'12a' is not a valid integer value."});
    EXPECT_EQ(read(records()), line123);
    EXPECT_TRUE(w->terminal.calls.filter("FinishLogRead").isEmpty());
    // recordFetched runs before the line is formed, so the refused record is counted too.
    EXPECT_EQ(w->window.Gauge1->Progress(), 2) << "the gauge has counted the refused record";
}

// The lines before a refused record are written first; when that write fails, the file error
// is what the operator sees, never a silent loss.
TEST_F(TransferWindowTest, ABadEnrollNumberWhoseEarlierLinesCannotBeWrittenShowsTheFileError)
{
    auto w = openWindow();
    w->terminal.records.insert(w->terminal.records.begin() + 1, FakeRecord{"12a"});
    // /dev/full opens, but the flush in the catch path fails, so its FileError replaces the
    // ConversionError in the box.
    w->window.edTermFile->setText("/dev/full");
    w->window.bitbtBilgiAktar->click();
    EXPECT_EQ(boxes.texts, QStringList{"Disk full."});
    EXPECT_TRUE(w->terminal.calls.filter("FinishLogRead").isEmpty());
}

TEST_F(TransferWindowTest, AFileThatCannotBeOpenedStopsBeforeTheTerminal)
{
    const struct {
        QString path;
        const char* box;
    } cases[] = {
        {dir.path(), "File access denied."},
        {dir.filePath("missing/Records.txt"), "File not found."},
        {"   ", "Invalid filename."},
    };
    // A relative path would land in the current folder: make that one we can look into.
    const QString previousFolder = QDir::currentPath();
    // A blank path, were it opened, would land in dir, where the emptiness check below would find
    // it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const auto& c : cases) {
        auto w = openWindow();
        w->window.edTermFile->setText(c.path);
        w->window.bitbtBilgiAktar->click();
        // takeFirst consumes each case's message, so the next case checks only its own.
        EXPECT_EQ(boxes.texts.takeFirst(), c.box) << c.path.toStdString();
        // No terminal call is made, because the TransferFile constructor throws before
        // LoadAttendanceLog.
        EXPECT_TRUE(w->terminal.calls.isEmpty()) << c.path.toStdString();
        // The gauge maximum was set and its progress reset before the failure.
        EXPECT_EQ(w->window.Gauge1->MaxValue(), 2);
        EXPECT_EQ(w->window.Gauge1->Progress(), 0);
    }
    QDir::setCurrent(previousFolder);
    // Hidden entries are listed too, so no created file can escape the check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "nothing was written";
    EXPECT_FALSE(defaultRecords.exists());
}

TEST_F(TransferWindowTest, ANegativeRecordCountIsRefusedByTheGauge)
{
    auto w = openWindow(-1);
    w->window.bitbtBilgiAktar->click();
    // The handler sets the gauge maximum first, so -1 is refused before the file is opened or the
    // terminal called.
    EXPECT_EQ(boxes.texts, QStringList{"Value must be between 1 and 2147483647."});
    EXPECT_FALSE(QFile::exists(records()));
    EXPECT_TRUE(w->terminal.calls.isEmpty());
}

TEST_F(TransferWindowTest, AnEmptyFieldSendsTheLinesToTheDefaultFile)
{
    auto w = openWindow();
    w->window.edTermFile->clear();
    // An empty field maps to the default file through transferFilePath; the field stays empty, and
    // Settings.ini is not written.
    w->window.bitbtBilgiAktar->click();
    EXPECT_EQ(defaultRecords.read(), line123 + line42);
    EXPECT_TRUE(w->window.edTermFile->text().isEmpty());
    EXPECT_FALSE(settings.exists());
}

TEST_F(TransferWindowTest, TheSettingIsReadAtStart)
{
    const struct {
        const char* what;
        QByteArray settings;   // empty: no Settings.ini
        QString field;
    } cases[] = {
        {"no file", {}, dataDir() + "Records.txt"},
        {"no key", "[Terminal]\r\nOther=1\r\n", dataDir() + "Records.txt"},
        {"the key", "[Terminal]\r\nTransferFile=/kay\xfdtlar/r.txt\r\n", "/kayıtlar/r.txt"},
        {"an empty key", "[Terminal]\r\nTransferFile=\r\n", ""},
    };
    for (const auto& c : cases) {
        // Each case starts from its own Settings.ini, or none; a new window reads the setting
        // while it is built.
        settings.remove();
        if (!c.settings.isEmpty())
            settings.write(c.settings);
        FakeWindow w;
        EXPECT_EQ(w.window.edTermFile->text(), c.field) << c.what;
        // The whole file is compared, so any write made at start would show; an empty key gives an
        // empty field, not the default.
        EXPECT_EQ(settings.read(), c.settings) << c.what << ": nothing is written at start";
    }
}

// Answers the file dialog once it shows: types name and confirms it when given, cancels otherwise.
void answerDialog(QFileDialog* dialog, const QString& name)
{
    // Queued with zero delay on the dialog, the lambda runs inside exec's event loop once the
    // dialog is showing.
    QTimer::singleShot(0, dialog, [dialog, name] {
        // The name field is looked up by object name; when it is missing, only a cancel is
        // expected.
        auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name.isEmpty() || !nameField) {
            EXPECT_TRUE(name.isEmpty()) << "the dialog has no file name field";
            dialog->reject();
            return;
        }
        nameField->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST_F(TransferWindowTest, TheFileButtonStoresTheFieldWhetherChosenOrCancelled)
{
    auto opened = openWindow();
    FakeWindow& w = *opened;
    w.window.edTermFile->setText("/typed/path.txt");
    answerDialog(w.window.OpenDlg, {});
    // Cancelled: the field keeps the typed path, and the setting is still written from it.
    w.window.SpeedButton1->click();
    EXPECT_EQ(w.window.edTermFile->text(), "/typed/path.txt");
    EXPECT_EQ(settings.read(), "[Terminal]\r\nTransferFile=/typed/path.txt\r\n");

    const QString chosen = dir.filePath("seçilen.txt");
    answerDialog(w.window.OpenDlg, chosen);
    w.window.SpeedButton1->click();
    EXPECT_EQ(w.window.edTermFile->text(), chosen);
    // The non-ASCII chosen name checks that the setting is stored in the bytes toCp1254 gives.
    EXPECT_EQ(settings.read(), "[Terminal]\r\nTransferFile=" + toCp1254(chosen) + "\r\n");

    // The dialog offers the chosen name again, not the field's text.
    w.window.edTermFile->setText("/typed/again.txt");
    QString offered;
    // Reads what the dialog offers before cancelling: the earlier chosen file, not the field's new
    // text.
    QTimer::singleShot(0, w.window.OpenDlg, [&] {
        offered = w.window.OpenDlg->selectedFiles().value(0);
        w.window.OpenDlg->reject();
    });
    w.window.SpeedButton1->click();
    EXPECT_EQ(offered, chosen);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(TransferWindowTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    settings.write("[Terminal]\r\nTransferFile=/old.txt\r\n");
    auto opened = openWindow();
    FakeWindow& w = *opened;
    // Settings.ini becomes read-only and privileges are dropped, so the write fails; the field
    // still takes the chosen name, and the old setting stays.
    QFile::setPermissions(settings.path(), QFile::ReadOwner | QFile::ReadOther);
    WithoutPrivileges unprivileged;
    answerDialog(w.window.OpenDlg, dir.filePath("new.txt"));
    w.window.SpeedButton1->click();
    EXPECT_EQ(boxes.texts, QStringList{"Unable to write to " + settings.path() + "."});
    EXPECT_EQ(w.window.edTermFile->text(), dir.filePath("new.txt"));
    EXPECT_EQ(settings.read(), "[Terminal]\r\nTransferFile=/old.txt\r\n");
}

}   // namespace
