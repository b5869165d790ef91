// The terminal list in the window: loading at start, adding and deleting rows, which row is
// current and highlighted, and what the file holds afterwards.
#include <QItemSelectionModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "terminals/TerminalListFile.h"
#include "terminals/TerminalListGrid.h"
#include "tests/support/WindowFixture.h"

namespace {

// Address, port and baud rate default to empty, so row("", "") is the free row an empty list
// shows.
TerminalRow row(const char* number, const char* name, const char* address = "", const char* port = "",
                const char* baud = "")
{
    return {QString::fromUtf8(number), QString::fromUtf8(name), QString::fromUtf8(address),
            QString::fromUtf8(port), QString::fromUtf8(baud)};
}

// Sample terminals with distinct numbers and names, so any lost or misplaced row shows up in the
// comparisons.
const TerminalRow kapi = row("1", "Kapı", "10.0.0.5", "4370", "115200");
const TerminalRow depo = row("2", "Depo", "", "3", "9600");
const TerminalRow ofis = row("3", "Ofis", "10.0.0.7", "4370", "115200");

// Both files beside the executable are removed before and after each test, so each window starts
// with no list and no settings unless a test writes them.
class TerminalListWindowTest : public ::testing::Test {
protected:
    // What the list file holds now, decoded, for comparison with the grid.
    std::vector<TerminalRow> fileRows() const { return decodeTerminalList(list.read()); }

    FileBesideExecutable list{"TermList.lst"};
    FileBesideExecutable settings{"Settings.ini"};
    RecordedErrorBoxes boxes;
};

// The data rows the grid highlights, top down.
std::vector<int> highlightedRows(const StringGrid& grid)
{
    std::vector<int> rows;
    // Grid row r is model row r - 1, so data rows run from 1 to RowCount() - 1. A row counts as
    // highlighted when its whole model row is selected.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.selectionModel()->isRowSelected(row - 1, {}))
            rows.push_back(row);
    return rows;
}

// A list file whose read fails part-way, as on a failing disk: the list is a link to a
// pseudo-terminal holding bytes. Once the window has read them and waits for more, the other
// end closes, and the next read fails with EIO.
class ListThatFailsPartWay {
public:
    ListThatFailsPartWay(const QString& listPath, const QByteArray& bytes)
    {
        // The master end holds the bytes. The window reads from the slave end through the link.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_TRUE(master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0);
        device_ = ptsname(master_);
        // Raw mode: the bytes pass unchanged and a read returns what has arrived.
        slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        EXPECT_EQ(tcgetattr(slave_, &mode), 0);
        cfmakeraw(&mode);
        EXPECT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
        // The bytes are written into the pseudo-terminal before the window is made, so its first
        // reads receive them all.
        EXPECT_EQ(::write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
        EXPECT_EQ(::symlink(device_.c_str(), QFile::encodeName(listPath).constData()), 0);
        // The thread id is taken here, on the test's thread. That is the thread that later builds
        // the window and blocks in its read.
        closer_ = std::thread([this, reader = pid_t(::syscall(SYS_gettid))] {
            waitUntilBlockedOnDevice(reader);
            ::close(slave_);
            ::close(master_);
        });
    }
    // The closer thread is joined before the object goes, whether or not it saw the read.
    ~ListThatFailsPartWay() { closer_.join(); }

private:
    // Until the reader thread sits in a read of the device (it has taken every byte), or 10 s.
    void waitUntilBlockedOnDevice(pid_t reader) const
    {
        // The file's first number is the system call the thread is in. The next, in hex, is that
        // call's first argument, which for read is the descriptor.
        const std::string syscallFile = "/proc/self/task/" + std::to_string(reader) + "/syscall";
        // 1000 tries, 10 ms apart, make up the 10 s limit.
        for (int i = 0; i < 1000; ++i) {
            QFile file(QString::fromStdString(syscallFile));
            unsigned long number = 0, fd = 0;
            // Only a read on a descriptor whose link leads to the pseudo-terminal counts, not any
            // other call the thread might sit in.
            if (file.open(QIODevice::ReadOnly)
                && std::sscanf(file.readAll().constData(), "%lu 0x%lx", &number, &fd) == 2 && number == SYS_read
                && QFile::symLinkTarget("/proc/self/fd/" + QString::number(fd)) == QString::fromStdString(device_))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the list was never read";
    }

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::thread closer_;
};

// The baud rate is set as the combo box's current text, not picked by index.
void fillEntryFields(TfMain& window, const TerminalRow& r)
{
    window.termNo->setText(r.number);
    window.termAd->setText(r.name);
    window.tcpip->setText(r.address);
    window.port->setText(r.port);
    window.cbBoudRate->setCurrentText(r.baudRate);
}

TEST_F(TerminalListWindowTest, LoadsOneRowPerRecordInFileOrder)
{
    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<TerminalRow> rows;
    } cases[] = {
        {"three records", encodeTerminalList({kapi, depo, ofis}), {kapi, depo, ofis}},
        {"0 bytes: the one empty row", {}, {row("", "")}},
        {"150 bytes: two records", encodeTerminalList({kapi, depo, ofis}).left(150), {kapi, depo}},
        {"an empty first record keeps its row", encodeTerminalList({row("", ""), depo}), {row("", ""), depo}},
    };
    // Each case writes the list and builds a new window, which loads the list as it is made. An
    // empty file still shows one empty row, and the part record past 136 bytes is dropped.
    for (const auto& c : cases) {
        list.write(c.bytes);
        FakeWindow w;
        EXPECT_EQ(gridRows(*w.window.sgTermList), c.rows) << c.what;
        EXPECT_TRUE(boxes.texts.isEmpty()) << c.what;
    }
}

TEST_F(TerminalListWindowTest, AReadErrorKeepsTheRowsReadBeforeIt)
{
    // The failing list must exist before the window, because the window reads it while being
    // built.
    ListThatFailsPartWay failing(list.path(), encodeTerminalList({kapi, depo}));
    FakeWindow w;
    // EIO is error 5, shown in the box. The two records read before the failure stay in the grid.
    EXPECT_EQ(boxes.texts, QStringList{"I/O error 5."});
    EXPECT_EQ(gridRows(*w.window.sgTermList), (std::vector<TerminalRow>{kapi, depo}));
}

TEST_F(TerminalListWindowTest, AListThatCannotBeOpenedShowsTheFileError)
{
    {
        FakeWindow w;
        EXPECT_EQ(boxes.texts, QStringList{"File not found."});
        // With no file, the grid shows its one empty row, and start-up does not create the list.
        EXPECT_EQ(gridRows(*w.window.sgTermList), std::vector<TerminalRow>{row("", "")});
        EXPECT_FALSE(list.exists());
    }
    boxes.texts.clear();
    list.write(encodeTerminalList({kapi}));
    QFile::setPermissions(list.path(), QFile::ReadOwner | QFile::ReadOther);
    // A list the unprivileged user can only read is refused at start-up as access denied.
    WithoutPrivileges unprivileged;
    FakeWindow w;
    EXPECT_EQ(boxes.texts, QStringList{"File access denied."});
}

TEST_F(TerminalListWindowTest, AddsToTheFreeRowThenAppends)
{
    // An empty file gives one free row. The first add fills it, leaving one 68-byte record on
    // disk, and the second add appends.
    list.write({});
    {
        FakeWindow w;
        fillEntryFields(w.window, kapi);
        // BitBtn1 adds the terminal from the entry fields, and the list on disk changes at once.
        w.window.BitBtn1->click();
        EXPECT_EQ(list.read().size(), 68);
        fillEntryFields(w.window, depo);
        w.window.BitBtn1->click();
        EXPECT_EQ(gridRows(*w.window.sgTermList), (std::vector<TerminalRow>{kapi, depo}));
        EXPECT_EQ(fileRows(), (std::vector<TerminalRow>{kapi, depo}));
        EXPECT_EQ(w.window.termAd->text(), "Depo") << "the entry fields keep their texts";
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// A list whose first record is empty has a free first row with terminals below it.
TEST_F(TerminalListWindowTest, AFreeFirstRowTakesTheTerminalAndTheRowsBelowStay)
{
    // The list's first record is empty, so the grid's first row is free even though depo sits
    // below it.
    list.write(encodeTerminalList({row("", ""), depo}));
    FakeWindow w;
    fillEntryFields(w.window, kapi);
    w.window.BitBtn1->click();
    EXPECT_EQ(gridRows(*w.window.sgTermList), (std::vector<TerminalRow>{kapi, depo}));
    EXPECT_EQ(fileRows(), (std::vector<TerminalRow>{kapi, depo}));
    fillEntryFields(w.window, ofis);
    w.window.BitBtn1->click();
    // Once the free row is taken, the next terminal goes at the end.
    EXPECT_EQ(fileRows(), (std::vector<TerminalRow>{kapi, depo, ofis}));
}

TEST_F(TerminalListWindowTest, ATerminalWithAnEmptyNumberIsNeverOverwritten)
{
    list.write({});
    FakeWindow w;
    fillEntryFields(w.window, row("", "Numarasız", "10.0.0.9", "4370", "115200"));
    w.window.BitBtn1->click();
    fillEntryFields(w.window, depo);
    // The first row has an empty number but other texts, so it is not free, and depo is appended
    // after it.
    w.window.BitBtn1->click();
    EXPECT_EQ(fileRows(), (std::vector<TerminalRow>{row("", "Numarasız", "10.0.0.9", "4370", "115200"), depo}));
}

TEST_F(TerminalListWindowTest, LongTextsShowWholeUntilTheNextStart)
{
    // In the Turkish locale, the number field shows 1234 as 1.234, and that is the text that gets
    // saved.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    list.write({});
    const QString longName = QString(40, u'ş');
    {
        FakeWindow w;
        w.window.termNo->setText("1234");   // the field shows 1.234 in the Turkish locale
        w.window.termAd->setText(longName);
        w.window.tcpip->setText("255.255.255.2550");
        w.window.BitBtn1->click();
        // Until a restart, the grid shows the texts as entered, longer than the file's fields.
        const TerminalRow shown = gridRow(*w.window.sgTermList, 1);
        EXPECT_EQ(shown.number, "1.234");
        EXPECT_EQ(shown.name, longName);
        EXPECT_EQ(shown.address, "255.255.255.2550");
    }
    // A new window reads the saved list: the number cut to 3 bytes, the name to 30 one-byte
    // letters, the address to 15 bytes.
    FakeWindow w;
    const TerminalRow reloaded = gridRow(*w.window.sgTermList, 1);
    EXPECT_EQ(reloaded.number, "1.2");
    EXPECT_EQ(reloaded.name, longName.left(30));
    EXPECT_EQ(reloaded.address, "255.255.255.255");
    // Restores the C locale so later tests do not run under the Turkish one.
    QLocale::setDefault(QLocale::c());
}

TEST_F(TerminalListWindowTest, DeletesTheCurrentRow)
{
    const struct {
        const char* what;
        std::vector<TerminalRow> before;
        int current;
        std::vector<TerminalRow> after;
    } cases[] = {
        {"first", {kapi, depo, ofis}, 1, {depo, ofis}},
        {"middle", {kapi, depo, ofis}, 2, {kapi, ofis}},
        {"last", {kapi, depo, ofis}, 3, {kapi, depo}},
        {"only: one empty row remains", {kapi}, 1, {row("", "")}},
        {"from the empty list", {row("", "")}, 1, {row("", "")}},
    };
    for (const auto& c : cases) {
        list.write(encodeTerminalList(c.before));
        FakeWindow w;
        StringGrid& grid = *w.window.sgTermList;
        // SetRow picks the row the delete acts on.
        grid.SetRow(c.current);
        w.window.BitBtn2->click();
        EXPECT_EQ(gridRows(grid), c.after) << c.what;
        EXPECT_EQ(fileRows(), c.after) << c.what;
        // The current row stays where it was unless that row is gone. Deleting row 3 of 3 leaves
        // row 2 current, and deleting the only row leaves row 1 current.
        EXPECT_EQ(grid.Row(), std::min<int>(c.current, int(c.after.size()))) << c.what;
        EXPECT_EQ(highlightedRows(grid), std::vector<int>{grid.Row()}) << c.what << ": the current row is highlighted";
    }
    // After the last case, a delete from the empty list, the file holds one record of 68 zero
    // bytes.
    EXPECT_EQ(list.read(), QByteArray(68, '\0')) << "the empty list is one record of empty texts";
}

// "&Sil" and "&Bağlan" act on the current row: it is always the one the operator sees highlighted.
TEST_F(TerminalListWindowTest, TheCurrentRowIsAlwaysTheHighlightedRow)
{
    list.write(encodeTerminalList({kapi, depo, ofis}));
    FakeWindow w;
    StringGrid& grid = *w.window.sgTermList;
    // The window is shown so mouse clicks reach the grid at real positions.
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QWidget* area = grid.viewport();
    // The centre of a row's name cell, in viewport coordinates. Grid row r is model row r - 1.
    const auto nameOfRow = [&](int row) { return grid.visualRect(grid.model()->index(row - 1, 1)).center(); };

    QTest::mouseClick(area, Qt::LeftButton, {}, nameOfRow(2));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, area->height() - 5));   // under the rows
    // The click below the last row leaves row 2 current and alone highlighted.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(highlightedRows(grid), std::vector<int>{2});

    // No type-ahead: "O" would find "Ofis" in the name column.
    QTest::keyClicks(&grid, "Ok3");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(highlightedRows(grid), std::vector<int>{2});

    // Rows 1 to 3 selected, row 1 current: only row 1 goes, and the row now current alone
    // is highlighted.
    QTest::mouseClick(area, Qt::LeftButton, {}, nameOfRow(3));
    // Clicking row 3, then Shift-clicking row 1, selects rows 1 to 3 with row 1 current.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, nameOfRow(1));
    ASSERT_EQ(highlightedRows(grid), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(grid.Row(), 1);
    w.window.BitBtn2->click();
    EXPECT_EQ(gridRows(grid), (std::vector<TerminalRow>{depo, ofis}));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(highlightedRows(grid), std::vector<int>{1});
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(TerminalListWindowTest, AListThatCannotBeSavedShowsTheErrorAndTheGridKeepsItsRows)
{
    list.write(encodeTerminalList({kapi}));
    FakeWindow w;
    // The list was loaded while still writable and is made read-only only afterwards, so the
    // failure comes at the save.
    QFile::setPermissions(list.path(), QFile::ReadOwner | QFile::ReadOther);
    WithoutPrivileges unprivileged;
    fillEntryFields(w.window, depo);
    w.window.BitBtn1->click();
    EXPECT_EQ(boxes.texts, QStringList{"File access denied."});
    // The grid keeps the added row even though the file still holds only kapi.
    EXPECT_EQ(gridRows(*w.window.sgTermList), (std::vector<TerminalRow>{kapi, depo}));
    EXPECT_EQ(fileRows(), std::vector<TerminalRow>{kapi});
}

}   // namespace
