// yoklama-fetch as an operator runs it, against simulated terminals over TCP, UDP and a
// serial line and one that never answers. The expected lines are formed by the tests, not by
// the program's formatter.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "tests/fetch/FetchProgram.h"
#include "tests/support/ExpectedTransferLines.h"

namespace {

using Link = SimulatedTerminal::Link;

// Every expected block appears whole, and the file holds nothing else: each line exactly once.
void expectBlocksOnce(const QByteArray& file, const std::vector<QByteArray>& blocks)
{
    // indexOf only finds a block whose lines sit together. Summing the block sizes and comparing
    // the total with the file size also catches a repeated line or a stray line, which a search
    // for each block would miss.
    qsizetype total = 0;
    for (const QByteArray& block : blocks) {
        EXPECT_GE(file.indexOf(block), 0) << "a block of " << block.count('\n') << " lines is missing or split";
        total += block.size();
    }
    EXPECT_EQ(file.size(), total);
}

// Five rows: three simulated terminals over different links, one silent terminal, and one row
// whose No is not a number.
TEST_F(FetchProgramTest, EveryTerminalGivesItsLinesOnceAndAFailedOneHoldsUpNoOther)
{
    SimulatedTerminal tcp(dir, "YK-TCP-1", recordsFrom(1000, 120), Link::Tcp);
    SimulatedTerminal udp(dir, "YK-UDP-2", recordsFrom(2000, 80), Link::UdpOnly);
    SimulatedTerminal serial(dir, "YK-SER-3", recordsFrom(3000, 60), Link::Serial, 7);
    SilentTerminal silent;
    // This row points at the TCP terminal, so its No "A" is the only thing that can make it fail.
    TerminalRow unnumbered = tcp.row("A", "Numarasız");
    writeList({tcp.row("1", "Giriş"), udp.row("2", "Depo"), serial.row("3", "Seri"), silent.row("4", "Ölü"),
               unnumbered});

    // The timeout is short so the silent terminal fails within seconds.
    const FetchRunOutput run = fetch({"--list", path("TermList.lst"), "--out", path("Records.txt"), "--timeout", "2"});

    // Exit code 1 comes when some terminals failed. Runs with no failure end with 0, and bad
    // arguments end with 2.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // The unnumbered row reached a working terminal, yet none of its lines may appear, because the
    // file must hold exactly these three blocks.
    expectBlocksOnce(read("Records.txt"), {expectedTransferLines(tcp.records(), 1),
                                           expectedTransferLines(udp.records(), 2),
                                           expectedTransferLines(serial.records(), 3)});
    EXPECT_TRUE(summaryLine(run, "1").contains(QRegularExpression("Giriş +127\\.0\\.0\\.1:\\d+ +120 .* ok$")))
        << summaryLine(run, "1").toStdString();
    // A serial row shows COM and the baud rate where network rows show address:port.
    EXPECT_TRUE(summaryLine(run, "3").contains(QRegularExpression("COM7 115200 +60 .* ok$")))
        << summaryLine(run, "3").toStdString();
    EXPECT_TRUE(summaryLine(run, "4").endsWith("ConnectNetwork failed, error -3 (timeout)"))
        << summaryLine(run, "4").toStdString();
    EXPECT_TRUE(summaryLine(run, "A").endsWith("the row's No 'A' is not a valid integer value"))
        << summaryLine(run, "A").toStdString();
    // QProcess gives the program a pipe, not a terminal, for standard error.
    EXPECT_TRUE(run.err.isEmpty()) << "no progress lines when standard error is no terminal";

    // The state file beside Records.txt names each terminal that succeeded, by serial number, even
    // without --new-only.
    const nlohmann::json state = fetchedState("Records.txt");
    for (const char* serialNumber : {"YK-TCP-1", "YK-UDP-2", "YK-SER-3"})
        EXPECT_TRUE(state.at("terminals").contains(serialNumber)) << serialNumber;
}

TEST_F(FetchProgramTest, NewOnlyAppendsOnlyTheRecordsNoRunTookBefore)
{
    SimulatedTerminal terminal(dir, "YK-NEW-1", recordsFrom(1000, 50), Link::Tcp);
    // The list is rewritten before each run because restartWith moves the simulator to new ports.
    auto fetchNew = [&] {
        writeList({terminal.row("5", "Kapı")});
        return fetch({"--list", path("TermList.lst"), "--out", path("Records.txt"), "--new-only"});
    };
    QByteArray expected = expectedTransferLines(terminal.records(), 5);
    EXPECT_EQ(fetchNew().exitCode, 0);
    EXPECT_EQ(read("Records.txt"), expected);

    const FetchRunOutput again = fetchNew();
    EXPECT_EQ(again.exitCode, 0);
    // The second run finds every record already taken, so the summary count is 0.
    EXPECT_TRUE(summaryLine(again, "5").contains(QRegularExpression(" 0 .* ok$"))) << again.out.toStdString();
    EXPECT_EQ(read("Records.txt"), expected) << "nothing is taken twice";

    // The first 50 records stay in place and 7 are added, so only those 7 may be appended.
    nlohmann::json grown = terminal.records();
    for (const auto& record : recordsFrom(5000, 7))
        grown.push_back(record);
    terminal.restartWith(grown);
    EXPECT_EQ(fetchNew().exitCode, 0);
    expected += expectedTransferLines(recordsFrom(5000, 7), 5);
    EXPECT_EQ(read("Records.txt"), expected) << "exactly the records the terminal gained";

    // Three records are fewer than the 50 already taken, so the log counts as cleared and all of
    // it is taken.
    terminal.restartWith(recordsFrom(9000, 3));
    EXPECT_EQ(fetchNew().exitCode, 0);
    expected += expectedTransferLines(recordsFrom(9000, 3), 5);
    EXPECT_EQ(read("Records.txt"), expected) << "a cleared log is taken whole";
}

TEST_F(FetchProgramTest, TwoNewOnlyRunsAtOnceTakeEachRecordOnce)
{
    std::vector<std::unique_ptr<SimulatedTerminal>> terminals;
    std::vector<TerminalRow> rows;
    std::vector<QByteArray> blocks;
    for (int i = 1; i <= 3; ++i) {
        // 3000 records per terminal keep the two runs busy long enough to overlap.
        terminals.push_back(std::make_unique<SimulatedTerminal>(dir, "YK-TWO-" + std::to_string(i),
                                                                recordsFrom(i * 10000, 3000), Link::Tcp));
        rows.push_back(terminals.back()->row(QString::number(i), "Kapı"));
        blocks.push_back(expectedTransferLines(terminals.back()->records(), i));
    }
    writeList(rows);
    const QStringList arguments = {"--list", path("TermList.lst"), "--out", path("Records.txt"), "--new-only"};
    // Both runs are started before either is awaited, so they work on the same output and state
    // file at the same time.
    const auto first = start(arguments);
    const auto second = start(arguments);
    const FetchRunOutput firstRun = finish(*first);
    const FetchRunOutput secondRun = finish(*second);

    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.out.toStdString();
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.out.toStdString();
    // Each terminal's block appears once and whole, even though both runs asked for the same new
    // records.
    expectBlocksOnce(read("Records.txt"), blocks);
}

TEST_F(FetchProgramTest, TheFilesBesideTheProgramServeByDefault)
{
    // A delay of 150 ms per answer stretches the transfer over several progress redraws.
    SimulatedTerminal terminal(dir, "YK-DEF-1", recordsFrom(1000, 20), Link::Tcp, 0,
                               {"--delay-ms", "150"});   // slow enough for a few progress lines
    SilentTerminal silent;
    writeList({terminal.row("1", "Kapı"), silent.row("2", "Ölü")});

    // Only the terminal asked for, into Records.txt beside the program; quietly, as nothing fails.
    EXPECT_EQ(fetch({"--terminal", "1", "--quiet"}).out, "");
    EXPECT_EQ(read("Records.txt"), expectedTransferLines(terminal.records(), 1));

    // Settings.ini names the transfer file, as the window's setting does.
    QFile settings(path("Settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // With this setting, a run without --out writes to Kayitlar.txt instead of Records.txt.
    settings.write(QFile::encodeName("[Terminal]\r\nTransferFile=" + path("Kayitlar.txt") + "\r\n"));
    settings.close();

    // With standard error on a terminal, progress lines are drawn there.
    int master = -1;
    int slave = -1;
    // openpty gives a terminal pair. The child gets the slave end as standard error, so the
    // program sees a terminal there.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    QProcess process;
    // The modifier runs in the child between fork and exec, which rewires only the child's
    // standard error.
    process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process.setWorkingDirectory(dir.path());
    process.start(program, {"--terminal", "1"});
    const FetchRunOutput run = finish(process);
    ::close(slave);
    QByteArray screen;
    char buffer[4096];
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, got);
    ::close(master);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(read("Kayitlar.txt"), expectedTransferLines(terminal.records(), 1));
    EXPECT_TRUE(screen.contains("1 Kapı  127.0.0.1:")) << screen.toStdString();
    // ESC [J erases the screen below the cursor, which shows that the progress lines are redrawn
    // in place.
    EXPECT_TRUE(screen.contains("\x1b[J")) << "the lines are drawn over in place";
    EXPECT_TRUE(summaryLine(run, "1").endsWith("ok"));
    EXPECT_TRUE(summaryLine(run, "2").isEmpty()) << "a terminal not asked for is not fetched";
}

TEST_F(FetchProgramTest, QuietPrintsTheFailuresAndSyncClockSetsTheClock)
{
    SimulatedTerminal terminal(dir, "YK-CLK-1", recordsFrom(1000, 5), Link::Tcp);
    SilentTerminal silent;
    writeList({terminal.row("1", "Kapı"), silent.row("2", "Ölü")});

    const FetchRunOutput run =
        fetch({"--list", path("TermList.lst"), "--out", path("Records.txt"), "--sync-clock", "--quiet", "--timeout", "1"});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Only the header line and the row of terminal 2 remain.
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("No  Terminal"));
    EXPECT_TRUE(lines[1].startsWith("2 ")) << "only the failed terminal";

    // The simulator records the commands it received in its state, and a set-time command carries
    // the time it was given.
    const nlohmann::json commands = terminal.process().stateJson().at("commands");
    const auto setTime = std::find_if(commands.begin(), commands.end(),
                                      [](const nlohmann::json& c) { return c.at("command") == "set time"; });
    ASSERT_NE(setTime, commands.end()) << commands.dump();
    const QDateTime set = QDateTime::fromString(QString::fromStdString(setTime->at("time")), "yyyy-MM-dd HH:mm:ss");
    // The time was set from this machine's local clock; 120 seconds allow for a slow run.
    EXPECT_LE(std::abs(set.secsTo(QDateTime::currentDateTime())), 120) << "this machine's clock";
}

TEST_F(FetchProgramTest, BadArgumentsAndUnusableFilesEndWithTwo)
{
    writeList({{"1", "Kapı", "127.0.0.1", "4370", "115200"}});
    // A state file that does not parse as JSON, placed where the state of Bozuk.txt would be.
    QFile garbage(path("Bozuk.txt.fetched.json"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not json");
    garbage.close();
    // Each message only has to begin stderr; argument errors are followed by the usage text.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"--parallel", "0"}, "yoklama-fetch: --parallel: \"0\" is not a valid value\nusage: yoklama-fetch"},
        {{"--list", path("Yok.lst")}, "yoklama-fetch: " + path("Yok.lst") + ": File not found\n"},
        {{"--out", path("yok/Records.txt")}, "yoklama-fetch: " + path("yok/Records.txt") + ": File not found\n"},
        {{"--out", dir.path()}, "yoklama-fetch: " + dir.path() + ": File access denied\n"},
        {{"--out", path("Bozuk.txt")}, "yoklama-fetch: " + path("Bozuk.txt.fetched.json") + ": not a state file"},
        {{"--terminal", "9"}, "yoklama-fetch: " + path("TermList.lst") + " holds no terminal numbered 9\n"},
    };
    // Every case must end with 2 and write nothing to standard output.
    for (const auto& c : cases) {
        const FetchRunOutput run = fetch(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

}   // namespace
