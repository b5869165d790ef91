#include "controls/StringGrid.h"
#include "platform/Errors.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The events a real double-click brings: press, release, press, double-click, release.
void doubleClick(QWidget* widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// The terminal list's shape: 6 columns, header row plus data rows, 18-pixel rows.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(369, 249);
        grid.SetColCount(6);
        grid.SetRowCount(2);
        const int widths[] = {6, 29, 103, 90, 44, 85};
        for (int col = 0; col < 6; ++col)
            grid.SetColWidth(col, widths[col]);
        grid.SetDefaultRowHeight(18);
        const char* headers[] = {"No", "Terminal", "TCP/IP", "Port No", "Boud Rate"};
        for (int col = 1; col < 6; ++col)
            grid.SetCell(col, 0, headers[col - 1]);
    }

    void fillRows(int dataRows)
    {
        grid.SetRowCount(dataRows + 1);
        for (int row = 1; row <= dataRows; ++row)
            for (int col = 1; col < 6; ++col)
                grid.SetCell(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
    }

    QPoint cellCentre(int col, int row) const
    {
        return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    }

    void show()
    {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    StringGrid grid;
};

TEST_F(StringGridTest, CellsAddressHeaderRowFixedColumnAndDataCells)
{
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(1, 0), "No");
    EXPECT_EQ(grid.Cell(5, 0), "Boud Rate");
    EXPECT_EQ(grid.Cell(0, 0), "");
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(grid.Cell(col, 1), "") << col;

    grid.SetCell(2, 1, QStringLiteral("Giriş Kapısı"));
    grid.SetCell(2, 1, QStringLiteral("Çıkış"));
    grid.SetCell(0, 1, "fixed");
    EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("Çıkış"));
    EXPECT_EQ(grid.Cell(0, 1), "fixed");
    // The header row is what the table shows as its header.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Terminal");

    // Outside the grid: reading gives nothing, writing is an error.
    const QPoint outside[] = {{6, 0}, {1, 2}, {-1, 1}, {1, -1}};
    for (const QPoint& cell : outside) {
        EXPECT_EQ(grid.Cell(cell.x(), cell.y()), "");
        EXPECT_THROW(grid.SetCell(cell.x(), cell.y(), "x"), Error);
    }
}

TEST_F(StringGridTest, RowCountGrowsAndShrinksKeepingTheRowsAbove)
{
    fillRows(3);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(3, 3), "r3c3");

    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cell(1, 4), "");
    EXPECT_EQ(grid.Cell(5, 3), "r3c5");
    // A new row has no visible number in the fixed column.
    EXPECT_EQ(grid.model()->headerData(3, Qt::Vertical).toString(), "");

    grid.SetRowCount(3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(1, 2), "r2c1");
    EXPECT_EQ(grid.Cell(1, 3), "");
    EXPECT_EQ(grid.Cell(1, 0), "No");

    // Never fewer than the header row and one data row.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(1, 1), "r1c1");
    EXPECT_EQ(grid.Cell(4, 0), "Port No");
}

TEST_F(StringGridTest, RowsKeepTheirHeightAndColumnsTheirWidth)
{
    fillRows(3);
    EXPECT_EQ(grid.DefaultRowHeight(), 18);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(grid.rowHeight(row), 18);
    EXPECT_EQ(grid.horizontalHeader()->height(), 18);
    EXPECT_EQ(grid.ColWidth(0), 6);
    EXPECT_EQ(grid.ColWidth(2), 103);
    EXPECT_EQ(grid.ColWidth(5), 85);
    show();
    EXPECT_EQ(grid.verticalHeader()->width(), 6);
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
}

TEST_F(StringGridTest, ClickedDataRowBecomesCurrentAndWholeRowIsSelected)
{
    fillRows(4);
    show();
    EXPECT_EQ(grid.Row(), 1);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(4, 3));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, QModelIndex()));

    // A range of rows may be selected; the focused row stays the current one.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 1));
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(grid.Row(), 1);

    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);

    grid.SetRow(4);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    EXPECT_THROW(grid.SetRow(0), Error);
    EXPECT_THROW(grid.SetRow(5), Error);

    // Removing the current last row moves the current row up to a remaining one.
    grid.SetRowCount(4);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(StringGridTest, DoubleClickOnADataCellSignalsWithoutEditing)
{
    fillRows(2);
    show();
    QSignalSpy doubleClicks(&grid, &QTableWidget::cellDoubleClicked);

    doubleClick(grid.viewport(), cellCentre(2, 2));
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(grid.findChildren<QLineEdit*>().isEmpty()); // no cell editor opened

    // Typing and F2 do not edit a cell either.
    QTest::keyClicks(&grid, "zz");
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(grid.findChildren<QLineEdit*>().isEmpty()); // no cell editor opened
    EXPECT_EQ(grid.Cell(2, 2), "r2c2");

    // The header row and the fixed column are not cells that take double-clicks.
    const QPoint header = grid.horizontalHeader()->geometry().center();
    doubleClick(grid.horizontalHeader()->viewport(), grid.horizontalHeader()->viewport()->mapFrom(&grid, header));
    EXPECT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(StringGrid, TabLeavesTheGridForTheNextControl)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new StringGrid;
    auto* next = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(next);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(grid->Row(), 1);
}

} // namespace
