// The device settings editor: layout, pick lists, and which changes count as the operator's.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "admin/DeviceSettingsEditor.h"
#include "controls/ValueListEditor.h"
#include "tests/support/QtPrinters.h"

// Builds the device settings editor with its pick lists and shows it. The editor's own rows count
// from 1 below a header row 0, while the underlying table's items and indexes count from 0, hence
// the row - 1 throughout.
class ValueListEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initDeviceSettingsEditor(editor);
        setUpDeviceSettingPickLists(editor);
        editor.resize(310, 680);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // Starts editing item's value cell the way the operator does: select it, press F2.
    QWidget* openCellEditor(int item)
    {
        // Column 1 holds the values. F2 opens the cell's editor, and indexWidget returns it, or
        // null when none opened.
        editor.setCurrentCell(item - 1, 1);
        QTest::keyClick(&editor, Qt::Key_F2);
        return editor.indexWidget(editor.model()->index(item - 1, 1));
    }

    ValueListEditor editor;
};

TEST_F(ValueListEditorTest, LaysOutFixedKeyedRowsWithEmptyValues)
{
    // The "Item"/"Value" header row plus 35 settings.
    ASSERT_EQ(editor.RowCount(), 36);
    EXPECT_EQ(editor.Key(0), "Item");
    EXPECT_EQ(editor.Value(0), "Value");
    const std::pair<int, const char*> keys[] = {
        {1, "Registrable administrators number"}, {5, "Lock control delay(20ms)"}, {7, "manage record warning"},
        {12, "Date list separator"},              {18, "idle"},                    {25, "1:1 threshold"},
        {29, "Net Speed"},                        {30, "Must registe card"},       {34, "Date formate"},
        {35, "Only 1:1"},
    };
    for (const auto& [row, key] : keys)
        EXPECT_EQ(editor.Key(row), QString(key)) << row;
    // Settings the terminal layer cannot write have read-only values.
    const std::set<int> readOnly = {1, 10, 11, 12};
    for (int row = 1; row < editor.RowCount(); ++row) {
        EXPECT_EQ(editor.Value(row), "") << row;
        // The key column is never editable. Value cells are editable except in the rows listed in
        // readOnly.
        EXPECT_FALSE(editor.item(row - 1, 0)->flags() & Qt::ItemIsEditable) << row;
        EXPECT_EQ(bool(editor.item(row - 1, 1)->flags() & Qt::ItemIsEditable), !readOnly.count(row)) << row;
        EXPECT_EQ(editor.rowHeight(row - 1), 18) << row;
    }
    EXPECT_EQ(editor.horizontalHeader()->height(), 18);
    EXPECT_EQ(editor.columnWidth(0), 160);
    EXPECT_EQ(editor.columnWidth(1), 130);
    EXPECT_EQ(editor.font().family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(QFontInfo(editor.font()).family(), "WenQuanYi Micro Hei");   // the face is installed
    EXPECT_EQ(editor.font().pixelSize(), 12);
    EXPECT_EQ(editor.font().weight(), QFont::Normal);
    EXPECT_FALSE(editor.horizontalHeader()->sectionsMovable());
    EXPECT_FALSE(editor.verticalHeader()->sectionsMovable());
}

TEST_F(ValueListEditorTest, PickListsBelongToTheirRowsOnly)
{
    const std::map<int, QStringList> pickLists = {
        {3, {"English", "Simplified Chinese", "Traditional Chinese"}},
        {9, {"1200 bps", "2400 bps", "4800 bps", "9600 bps", "19200 bps", "38400 bps", "115200 bps"}},
        {10, {"Nothing", "Even", "Odd"}},
        {11, {"One", "Two"}},
        {12, {"\"/\"", "\"-\""}},
        {13, {"Off", "On"}},
        {14, {"Off", "On"}},
        {15, {"Off", "On"}},
        {16, {"Off", "On"}},
        {17, {"Low speed", "High speed", "Auto"}},
    };
    for (int row = 1; row < editor.RowCount(); ++row) {
        const auto it = pickLists.find(row);
        // A row without a pick list gives an empty list.
        EXPECT_EQ(editor.PickList(row), it == pickLists.end() ? QStringList() : it->second) << row;
    }
    // Each Off/On row has a list of its own.
    editor.AppendPickListEntry(13, "Maybe");
    EXPECT_EQ(editor.PickList(14), QStringList({"Off", "On"}));
}

TEST_F(ValueListEditorTest, TypingIntoCellsIsReportedAsEdit)
{
    QSignalSpy edited(&editor, &ValueListEditor::valueEdited);
    const std::pair<int, const char*> typed[] = {
        {5, "42"},
        {19, "8:30"},
        {9, "9600"},    // a pick-list cell takes text that is no entry
    };
    for (const auto& [row, text] : typed) {
        QWidget* cellEditor = openCellEditor(row);
        ASSERT_NE(cellEditor, nullptr) << row;
        // Where the cell editor hands its focus to a child, such as an editable combo's line edit,
        // keys go to that child.
        QWidget* input = cellEditor->focusProxy() ? cellEditor->focusProxy() : cellEditor;
        // Ctrl+A selects the current text so the typed text replaces it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
        QCoreApplication::processEvents();   // the view commits on Return through a queued call
        EXPECT_EQ(editor.Value(row), QString(text));
        ASSERT_FALSE(edited.isEmpty()) << row;
        // takeLast removes the latest signal, and the next check requires that it was the only
        // one. So each commit reports exactly once, with the editor's 1-based row.
        EXPECT_EQ(edited.takeLast().at(0).toInt(), row);
        EXPECT_TRUE(edited.isEmpty());
    }
}

TEST_F(ValueListEditorTest, PickingAnEntryIsReportedAsEdit)
{
    QSignalSpy edited(&editor, &ValueListEditor::valueEdited);
    auto* combo = qobject_cast<QComboBox*>(openCellEditor(17));
    ASSERT_NE(combo, nullptr);
    // Row 17's editor is an editable combo holding its three entries.
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);

    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QModelIndex auto_ = list->model()->index(2, 0);
    // Clicking an entry in the popup commits it without Return.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(auto_).center());

    EXPECT_EQ(editor.Value(17), "Auto");
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 17);
}

TEST_F(ValueListEditorTest, ProgramWritesAndUnchangedEditsAreNotReported)
{
    QSignalSpy edited(&editor, &ValueListEditor::valueEdited);
    // Writes through SetValue raise no valueEdited, and row 3 takes "7" although it is not in its
    // pick list.
    editor.SetValue(5, "12");
    editor.SetValue(3, "English");
    editor.SetValue(3, "7");
    EXPECT_EQ(editor.Value(5), "12");
    EXPECT_EQ(editor.Value(3), "7");

    // Opening a cell and leaving it as it was changes nothing.
    for (int row : {5, 3, 20}) {
        QWidget* cellEditor = openCellEditor(row);
        ASSERT_NE(cellEditor, nullptr);
        // Return with the text unchanged closes the editor without reporting an edit; row 20 shows
        // this for an empty value too.
        QTest::keyClick(cellEditor->focusProxy() ? cellEditor->focusProxy() : cellEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(editor.indexWidget(editor.model()->index(row - 1, 1)), nullptr) << "editor still open";
    }
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(editor.Value(3), "7");
    EXPECT_EQ(editor.Value(20), "");
}
