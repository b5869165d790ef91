#pragma once
#include <QString>
#include <QTableWidget>

// A string grid addressed as cell(col, row), with one fixed header row (row 0) and one
// fixed column (column 0). Data rows are 1..RowCount()-1. Whole rows are selected;
// cells are not editable in place.
class StringGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;                 // header row included
    void SetRowCount(int count);          // at least 2: the header row and one data row
    QString Cell(int col, int row) const; // row 0 is the header row
    void SetCell(int col, int row, const QString& text);
    int Row() const;                      // the current (focused) data row
    void SetRow(int row);
    void SetColWidth(int col, int width);
    void SetDefaultRowHeight(int height);
};
