/*
 * Copies terminal rows between the string grid and TerminalRow values. Data cells are columns 1 to
 * 5 of rows 1 onward, so column 0 and row 0 are never read or written. firstRowIsFree applies
 * holdsTerminal to row 1.
 */
#include "terminals/TerminalListGrid.h"

TerminalRow gridRow(const StringGrid& grid, int row)
{
    TerminalRow texts;
    for (int col = 1; col <= int(texts.size()); ++col)
        texts[col - 1] = grid.Cell(col, row);
    return texts;
}

void setGridRow(StringGrid& grid, int row, const TerminalRow& texts)
{
    for (int col = 1; col <= int(texts.size()); ++col)
        grid.SetCell(col, row, texts[col - 1]);
}

std::vector<TerminalRow> gridRows(const StringGrid& grid)
{
    std::vector<TerminalRow> rows;
    for (int row = 1; row < grid.RowCount(); ++row)
        rows.push_back(gridRow(grid, row));
    return rows;
}

bool firstRowIsFree(const StringGrid& grid)
{
    return !holdsTerminal(gridRow(grid, 1));
}
