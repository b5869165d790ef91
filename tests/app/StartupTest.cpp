// Start-up when the terminal list file is missing: the error box reports it, the window
// still opens, and the start-up steps after the list are skipped for that run. Once the
// file exists, the next start is clean.
#include <QFile>

#include "tests/support/WindowFixture.h"

namespace {

class StartupTest : public WindowTest {};

TEST_F(StartupTest, MissingTerminalListIsReportedAndSkipsTheRestOfStartUp)
{
    QFile::remove(besideExecutable("TermList.lst"));
    // A transfer-file setting that the skipped step would show.
    writeBesideExecutable("Settings.ini", "[Terminal]\r\nTransferFile=/tmp/yoklama-startup.txt\r\n");

    TfMain& first = open();
    EXPECT_EQ(errorBoxes, QStringList({"File not found."}));
    StringGrid& grid = *first.sgTermList;
    ASSERT_EQ(grid.RowCount(), 2);
    const QStringList headers = {"", "No", "Terminal", "TCP/IP", "Port No", "Boud Rate"};
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(grid.Cell(col, 0), headers[col]);
        EXPECT_TRUE(grid.Cell(col, 1).isEmpty());
    }
    EXPECT_TRUE(first.edTermFile->text().isEmpty());
    for (int row = 1; row < first.vleDevInfo->RowCount(); ++row)
        EXPECT_TRUE(first.vleDevInfo->PickList(row).isEmpty()) << "row " << row;
    EXPECT_FALSE(QFile::exists(besideExecutable("TermList.lst")));   // loading never creates it

    errorBoxes.clear();
    writeBesideExecutable("TermList.lst", {});
    TfMain& second = open();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join("; ").toStdString();
    EXPECT_EQ(second.sgTermList->RowCount(), 2);
    EXPECT_EQ(second.edTermFile->text(), "/tmp/yoklama-startup.txt");
    bool anyPickList = false;
    for (int row = 1; row < second.vleDevInfo->RowCount(); ++row)
        anyPickList = anyPickList || !second.vleDevInfo->PickList(row).isEmpty();
    EXPECT_TRUE(anyPickList);
}

}   // namespace
