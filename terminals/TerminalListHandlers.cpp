#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/DataDir.h"
#include "terminals/TerminalListFile.h"
#include "terminals/TerminalListGrid.h"

namespace {

QString terminalListPath()
{
    return dataDir() + "TermList.lst";
}

}   // namespace

void LoadTerminalList()
{
    StringGrid& grid = *fMain->sgTermList;
    // Each record fills the next data row as soon as it is read, the first one the grid's
    // empty data row; so a read error keeps the rows read before it.
    int row = 0;
    readTerminalList(terminalListPath(), [&](const TerminalRow& record) {
        ++row;
        if (grid.RowCount() <= row)
            grid.SetRowCount(row + 1);
        setGridRow(grid, row, record);
    });
}

void SaveTerminalList()
{
    writeTerminalList(terminalListPath(), gridRows(*fMain->sgTermList));
}

void TfMain::BitBtn1Click(QObject*)
{
    // The free first row takes the terminal; otherwise a new last row does.
    int row = 1;
    if (!firstRowIsFree(*sgTermList)) {
        row = sgTermList->RowCount();
        sgTermList->SetRowCount(row + 1);
    }
    setGridRow(*sgTermList, row,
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
    // Only the row now current stays highlighted, whatever range was selected before.
    grid.SetRow(grid.Row());
    SaveTerminalList();
}
