#pragma once
#include <QString>
#include <QTableWidget>

// A string grid addressed as Cell(col, row), with one fixed header row (row 0) and one
// fixed column (column 0). Data rows are 1..RowCount()-1. Whole rows are selected (a
// range of rows may be); cells are not editable in place.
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

private:
    QString cornerText_;
};
