#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "terminals/TerminalListFile.h"
#include "terminals/TerminalListGrid.h"

void LoadTerminalList()
{
    StringGrid& grid = *fMain->sgTermList;
    const std::vector<TerminalRow> rows = readTerminalList(terminalListPath());
    // Record k fills data row k + 1; the first record takes the grid's empty data row.
    for (int k = 0; k < int(rows.size()); ++k) {
        if (grid.RowCount() < k + 2)
            grid.SetRowCount(k + 2);
        setGridRow(grid, k + 1, rows[k]);
    }
}

void SaveTerminalList()
{
    writeTerminalList(terminalListPath(), gridRows(*fMain->sgTermList));
}

void TfMain::BitBtn1Click(QObject*)
{
    if (!firstRowIsFree(*sgTermList))
        sgTermList->SetRowCount(sgTermList->RowCount() + 1);
    setGridRow(*sgTermList, sgTermList->RowCount() - 1,
               {termNo->text(), termAd->text(), tcpip->text(), port->text(), cbBoudRate->currentText()});
    SaveTerminalList();
}

void TfMain::BitBtn2Click(QObject*)
{
    StringGrid& grid = *sgTermList;
    const int last = grid.RowCount() - 1;
    for (int row = grid.Row(); row < last; ++row)
        setGridRow(grid, row, gridRow(grid, row + 1));
    if (last == 1)
        setGridRow(grid, 1, {});
    else
        grid.SetRowCount(last);
    SaveTerminalList();
}
