// "Ayarları Oku" and "Ayarları Yükle" over the terminal test double.
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "controls/ValueListEditor.h"

namespace {

struct Cell {
    int item;
    const char* text;
};

}  // namespace

class DeviceSettingsTest : public AdminWindowTest {
protected:
    ValueListEditor& editor() { return *window->vleDevInfo; }

    void read() { window->BitBtn9->click(); }
    void write() { window->BitBtn10->click(); }

    QByteArray pendingItems() const
    {
        QByteArray items;
        for (int i = 0; i < window->PendingSettings.size(); ++i)
            if (window->PendingSettings[i] == '1')
                items += QByteArray::number(i + 1) + ' ';
        return items.trimmed();
    }
};

TEST_F(DeviceSettingsTest, ReadShowsEachKindOfValueReportsFailuresAndClearsFlags)
{
    const struct {
        int item;
        int32_t value;
        const char* text;
    } values[] = {
        {2, 5, "5"},
        {3, 1, "Simplified Chinese"},
        {4, -7, "-7"},
        {9, 6, "115200 bps"},
        {10, -1, "-1"},             // a pick-list value that is no position of the list
        {11, 2, "2"},
        {12, 1, "\"-\""},
        {19, 8 * 256 + 30, "8:30"},
        {20, 60, "No"},
        {22, 59 * 256 + 59, "59:59"},
        {29, 2, "10M_H"},           // an unknown network-speed code
        {35, 1, "1"},
    };
    for (const auto& v : values)
        fake->deviceInfo[v.item] = v.value;
    fake->unreadableSettings[5] = sdkerror::Timeout;
    editor().SetValue(1, "kept");
    window->PendingSettings = QByteArray(100, '1');
    CurrentMachineNumber = 7;

    read();

    for (const auto& v : values)
        EXPECT_EQ(editor().Value(v.item), QString(v.text)) << "item " << v.item;
    EXPECT_EQ(editor().Value(1), "kept");   // a failed read keeps the cell
    EXPECT_EQ(editor().Value(5), "");
    EXPECT_EQ(window->PendingSettings, QByteArray(100, '\0'));

    QStringList expectedCalls;
    for (int item = 1; item <= 35; ++item)
        expectedCalls << QString("ReadDeviceInfo 7 %1").arg(item);
    EXPECT_EQ(fake->calls, expectedCalls);
    // Items the terminal layer cannot read at all (NotSupported) are not reported.
    EXPECT_EQ(memoLines(), QStringList({"! ReadDeviceInfo(5) ErrorNo.=-3"}));
    EXPECT_TRUE(errorBoxes.isEmpty());
}

TEST_F(DeviceSettingsTest, WriteSendsOnlyEditedItemsInOrderAsValues)
{
    for (int item = 1; item <= 35; ++item)
        fake->deviceInfo[item] = 1;
    read();
    fake->calls.clear();
    window->Memo1->clear();

    const Cell edits[] = {
        {29, "auto"},                 // names are case-sensitive: unknown, sent as 0
        {3, "Traditional Chinese"},
        {23, "$10"},
        {9, "9600"},                  // typed text that matches no entry: sent as 0
        {20, "255:255"},
        {19, " 10:05"},
        {13, "Off"},
        {31, "-3"},
        {21, "No"},                   // what a switched-off time reads: sent switched off
        {22, "No"},
    };
    for (const Cell& e : edits)
        edit(e.item, e.text);
    EXPECT_EQ(pendingItems(), "3 9 13 19 20 21 22 23 29 31");

    write();

    EXPECT_EQ(fake->calls, QStringList({"SetDeviceInfo 0 3 2", "SetDeviceInfo 0 9 0", "SetDeviceInfo 0 13 0",
                                        "SetDeviceInfo 0 19 2565", "SetDeviceInfo 0 20 65535",
                                        "SetDeviceInfo 0 21 255", "SetDeviceInfo 0 22 65535",
                                        "SetDeviceInfo 0 23 16", "SetDeviceInfo 0 29 0", "SetDeviceInfo 0 31 -3"}));
    EXPECT_EQ(memoLines(), QStringList({"SetDeviceInfo OK"}));
    EXPECT_EQ(pendingItems(), "");

    // Everything was sent: a second write sends nothing and reports success again.
    fake->calls.clear();
    write();
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_EQ(memoLines(), QStringList({"SetDeviceInfo OK", "SetDeviceInfo OK"}));
}

TEST_F(DeviceSettingsTest, WriteWithNothingPendingReportsSuccess)
{
    write();
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_EQ(memoLines(), QStringList({"SetDeviceInfo OK"}));
    EXPECT_TRUE(window->PendingSettings.isEmpty());

    // Edits before any read count too.
    edit(8, "4");
    EXPECT_EQ(window->PendingSettings.size(), 100);
    write();
    EXPECT_EQ(fake->calls, QStringList({"SetDeviceInfo 0 8 4"}));
}

TEST_F(DeviceSettingsTest, DeviceIdWriteMovesMachineNumberForLaterItems)
{
    CurrentMachineNumber = 1;
    edit(2, "9");
    edit(5, "3");
    write();
    EXPECT_EQ(fake->calls, QStringList({"SetDeviceInfo 1 2 9", "SetDeviceInfo 9 5 3"}));
    EXPECT_EQ(CurrentMachineNumber, 9);

    // A refused device ID leaves the machine number alone.
    fake->refusedSettings[2] = 2001;
    edit(2, "4");
    write();
    EXPECT_EQ(CurrentMachineNumber, 9);
    EXPECT_EQ(memoLines().last(), "! SetDeviceInfo(2) ErrorNo.=2001");
}

TEST_F(DeviceSettingsTest, RefusedItemStopsWriteAndStaysPendingWithLaterItems)
{
    fake->refusedSettings[6] = 2001;
    edit(4, "1");
    edit(6, "2");
    edit(8, "3");

    write();

    EXPECT_EQ(fake->calls, QStringList({"SetDeviceInfo 0 4 1", "SetDeviceInfo 0 6 2"}));
    EXPECT_EQ(memoLines(), QStringList({"! SetDeviceInfo(6) ErrorNo.=2001"}));
    EXPECT_EQ(pendingItems(), "6 8");

    // The next write starts again with the refused item.
    fake->refusedSettings.clear();
    fake->calls.clear();
    write();
    EXPECT_EQ(fake->calls, QStringList({"SetDeviceInfo 0 6 2", "SetDeviceInfo 0 8 3"}));
    EXPECT_EQ(memoLines().last(), "SetDeviceInfo OK");
    EXPECT_EQ(pendingItems(), "");
}

TEST_F(DeviceSettingsTest, CellWithoutValidValueStopsWriteBeforeSendingIt)
{
    const Cell badCells[] = {
        {5, "abc"},
        {5, ""},
        {5, "12 "},
        {19, "no"},         // "No" is a switched-off time; no other spelling is
        {20, ""},
        {21, "8:30 "},
        {22, "1:300"},
        {21, "12"},
    };
    const QString errors[] = {
        "'abc' is not a valid integer value.", "'' is not a valid integer value.",
        "'12 ' is not a valid integer value.", "'no' is not a valid time of day.",
        "'' is not a valid time of day.",      "'8:30 ' is not a valid time of day.",
        "'1:300' is not a valid time of day.", "'12' is not a valid time of day.",
    };
    for (size_t i = 0; i < std::size(badCells); ++i) {
        const Cell& bad = badCells[i];
        SCOPED_TRACE(testing::Message() << "item " << bad.item << " '" << bad.text << "'");
        window->PendingSettings.clear();
        window->Memo1->clear();
        errorBoxes.clear();
        fake->calls.clear();
        edit(4, QString::number(i));   // a change, so item 4 is pending each round
        edit(bad.item, "0:0");
        edit(bad.item, bad.text);
        edit(30, QString::number(i));

        write();

        EXPECT_EQ(fake->calls, QStringList({QString("SetDeviceInfo 0 4 %1").arg(i)}));
        EXPECT_EQ(errorBoxes, QStringList({errors[i]}));
        EXPECT_TRUE(memoLines().isEmpty());
        EXPECT_EQ(pendingItems(), QByteArray::number(bad.item) + " 30");
    }
}

// The settings the terminal layer can never write take no edit, so none can stop every later
// write; the others are edited in place.
TEST_F(DeviceSettingsTest, SettingsTheTerminalCannotWriteAreReadOnly)
{
    window->show();
    window->activateWindow();
    window->PageControl1->setCurrentWidget(window->TabSheet2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        int item;
        bool editable;
    } rows[] = {{1, false}, {2, true}, {4, true}, {10, false}, {11, false}, {12, false}, {34, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "item " << row.item);
        window->PendingSettings.clear();
        editor().setFocus();
        editor().setCurrentCell(row.item - 1, 1);
        QTest::keyClicks(&editor(), "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();   // the editor commits on Return once its own key handling is done
        EXPECT_EQ(editor().Value(row.item), row.editable ? "7" : "");
        EXPECT_EQ(pendingItems(), row.editable ? QByteArray::number(row.item) : QByteArray());
    }
    write();
    EXPECT_EQ(memoLines(), QStringList({"SetDeviceInfo OK"}));

    // A cell still open in its editor when the window goes commits as it closes: it must not
    // reach the window's flags, which are gone by then.
    editor().setCurrentCell(3, 1);
    QTest::keyClicks(&editor(), "8");
    window.reset();
}
