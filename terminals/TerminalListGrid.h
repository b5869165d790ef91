#pragma once
#include "controls/StringGrid.h"
#include "terminals/TerminalListFile.h"

// The five cells (columns 1 to 5) of a data row of the terminal grid.
TerminalRow gridRow(const StringGrid& grid, int row);
void setGridRow(StringGrid& grid, int row, const TerminalRow& texts);

// Every data row, from row 1 down.
std::vector<TerminalRow> gridRows(const StringGrid& grid);

// The first data row is free, not yet holding a terminal, only while all five of its cells
// are empty: a terminal added with an empty number still holds it.
bool firstRowIsFree(const StringGrid& grid);
