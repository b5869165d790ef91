/*
 * Presents a QTableWidget as a grid with a fixed row 0 and column 0. The horizontal header cells
 * are row 0, the vertical header cells are column 0, and the corner text is kept in cornerText_.
 * So the counts are one more than the table's, and cell (col, row) is item(row-1, col-1). Whole
 * rows are selected and nothing is editable. keepCurrentRowSelected keeps the current row
 * highlighted, and double-clicks anywhere on the grid emit gridDoubleClicked.
 */
#include "controls/StringGrid.h"

#include "platform/Errors.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <algorithm>

namespace {

// A new grid's size, column width and row height, until the owner sets its own.
constexpr int NewGridCount = 5;
constexpr int NewGridColWidth = 64;
constexpr int NewGridRowHeight = 24;

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setShowGrid(true);

    // Headers are fixed in size and not clickable. A minimum section size of 0 lets a column width
    // be set to 0.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(0);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Selected rows keep their highlight when the grid loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    // Sections without a label would show their numbers.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // These blank header items make the header cells exist for every row and column, so Cell
        // and SetCell can read and write row 0 and column 0.
        for (int row = first; row <= last; ++row)
            setVerticalHeaderItem(row, new QTableWidgetItem);
    });
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int col = first; col <= last; ++col)
            setHorizontalHeaderItem(col, new QTableWidgetItem);
    });

    // The default section size also gives 64 to columns added later.
    horizontalHeader()->setDefaultSectionSize(NewGridColWidth);
    SetColWidth(0, NewGridColWidth);
    // The horizontal header's height follows the row height, so the fixed row 0 matches the data
    // rows.
    SetDefaultRowHeight(NewGridRowHeight);
    // Five rows and columns count the fixed ones, so the table starts with 4 by 4 data cells.
    SetColCount(NewGridCount);
    SetRowCount(NewGridCount);

    // Both signals lead here, so a click that leaves the current row unselected is undone.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &StringGrid::keepCurrentRowSelected);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StringGrid::keepCurrentRowSelected);

    // Double-clicks reach the data area, each header and the corner button where they meet.
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // The corner button is found as the table's QAbstractButton child and is filtered only when
    // one exists.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

int StringGrid::ColCount() const
{
    // The extra column is the vertical header, which stands for column 0.
    return columnCount() + 1;
}

void StringGrid::SetColCount(int count)
{
    // At least one data column remains: SetColCount(1) is raised to 2 and leaves 1 table column.
    setColumnCount(std::max(count, 2) - 1);
}

int StringGrid::RowCount() const
{
    return rowCount() + 1;
}

void StringGrid::SetRowCount(int count)
{
    setRowCount(std::max(count, 2) - 1);
    // A grid always has a current data row, as the first one is at creation.
    if (!currentIndex().isValid())
        setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString StringGrid::Cell(int col, int row) const
{
    // Out-of-range reads give an empty text, while SetCell throws for the same indices.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return QString();
    const QTableWidgetItem* cell = nullptr;
    if (col == 0 && row == 0)
        return cornerText_;
    if (row == 0)
        cell = horizontalHeaderItem(col - 1);
    else if (col == 0)
        cell = verticalHeaderItem(row - 1);
    else
        cell = item(row - 1, col - 1);
    // A data cell that was never written has no item and reads as empty.
    return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw MessageError("Grid index out of range");
    if (col == 0 && row == 0) {
        cornerText_ = text;
        return;
    }
    QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col - 1)
                             : col == 0 ? verticalHeaderItem(row - 1)
                                        : item(row - 1, col - 1);
    if (cell) {
        cell->setText(text);
        return;
    }
    // Data cells are created on their first write, selectable and enabled but not editable.
    cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setItem(row - 1, col - 1, cell);
}

int StringGrid::Row() const
{
    // Data rows count from 1. With no current row this still gives 1.
    return std::max(currentRow(), 0) + 1;
}

void StringGrid::SetRow(int row)
{
    // The fixed row 0 cannot become current; the current column is kept, or column 0 when there is
    // none.
    if (row < 1 || row >= RowCount())
        throw MessageError("Grid index out of range");
    setCurrentCell(row - 1, std::max(currentColumn(), 0),
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int StringGrid::ColWidth(int col) const
{
    // Column 0's width is the vertical header's maximum width, which SetColWidth(0) fixes.
    return col == 0 ? verticalHeader()->maximumWidth() : columnWidth(col - 1);
}

void StringGrid::SetColWidth(int col, int width)
{
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(col - 1, width);
}

int StringGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

// The empty body stops typed letters from moving the current row to a matching cell.
void StringGrid::keyboardSearch(const QString&)
{
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The signal is emitted for any watched part, and the event still goes on to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick)
        emit gridDoubleClicked();
    return QTableWidget::eventFilter(watched, event);
}

void StringGrid::keepCurrentRowSelected()
{
    const QModelIndex current = currentIndex();
    // Selecting with ClearAndSelect leaves only the current row selected.
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), current.parent()))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
