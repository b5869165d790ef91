#pragma once
#include <QString>
#include <QTableWidget>

// A string grid addressed as Cell(col, row), with one fixed header row (row 0) and one
// fixed column (column 0). Data rows are 1..RowCount()-1. Whole rows are selected (a
// range of rows may be); cells are not editable in place. The current row is always
// highlighted, so what acts on it acts on a row the operator sees. Typing does not move
// the current row.
//
// The fixed row is the table's horizontal header and the fixed column its vertical
// header, so they are drawn as headers and can never be selected or double-clicked.
// QTableWidget's own row and column numbers (rowCount(), currentRow(), the arguments
// of cellDoubleClicked) are therefore the grid's minus one; use the grid's functions.
class StringGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const;                 // fixed column included
    void SetColCount(int count);          // at least 2: the fixed column and one data column
    int RowCount() const;                 // header row included
    void SetRowCount(int count);          // at least 2: the header row and one data row
    QString Cell(int col, int row) const; // row 0 is the header row; empty outside the grid
    void SetCell(int col, int row, const QString& text); // throws MessageError outside the grid
    int Row() const;                      // the current (focused) data row
    void SetRow(int row);                 // makes a data row current and selects it alone
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height); // every row, the header row included

    void keyboardSearch(const QString& search) override;   // no type-ahead: does nothing

signals:
    // A double-click anywhere on the grid: a data row, the fixed row or column, the empty
    // area under the rows. It leaves the current row as it was.
    void gridDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selects the current row alone when it is not highlighted (after a click on the empty
    // area, or when the current row was removed).
    void keepCurrentRowSelected();

    QString cornerText_;
};
