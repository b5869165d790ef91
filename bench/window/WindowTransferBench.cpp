// Times the record transfer as the operator runs it, bitbtBilgiAktarClick on the offscreen
// window writing the transfer file, against the terminal layer alone (LoadAttendanceLog and
// every NextAttendanceRecord) on the same simulator, over TCP. Prints records per second and
// the peak resident memory of each. Each case runs in a fresh process, several times; the
// fastest run counts, as the slower ones measure the neighbours on a shared machine.
//
//   window_transfer_bench [RUNS [RECORDS...]]   every case (default 3 runs; 100000 1000000)
//   window_transfer_bench window|terminal N      one case in this process
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TfMain.h"
#include "bench/support/BenchProcess.h"
#include "platform/ErrorBox.h"
#include "platform/DataDir.h"
#include "terminals/TerminalListFile.h"

namespace {

using Clock = std::chrono::steady_clock;

class StderrErrorBox : public ErrorBoxPresenter {
public:
    void show(QWidget*, const QString&, const QString& text) override
    {
        benchFail(text.toStdString());
    }
};

// Runs one case in this process and prints its figures for the driver.
int runCase(const std::string& kind, long records)
{
    const BenchSimulator sim(records, {"--tcp-only"});
    double seconds = 0;
    long written = 0;
    if (kind == "terminal") {
        std::unique_ptr<TerminalSdk> terminal = makeTerminalSdk(dataDir().toStdString());
        if (!terminal->ConnectNetwork("127.0.0.1", sim.tcpPort()))
            benchFail("cannot connect");
        const auto start = Clock::now();
        if (terminal->LoadAttendanceLog(0)) {
            std::string enroll;
            int32_t v[9];
            while (terminal->NextAttendanceRecord(0, enroll, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
                ++written;
            terminal->FinishLogRead(0);
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } else {
        setErrorBoxPresenter(std::make_unique<StderrErrorBox>());
        QFile list(dataDir() + "TermList.lst");
        if (!list.open(QIODevice::WriteOnly)
            || list.write(encodeTerminalList({{"1", "Sim", "127.0.0.1", QString::number(sim.tcpPort()), "115200"}})) < 0)
            benchFail("cannot write TermList.lst beside the benchmark");
        list.close();
        QTemporaryDir dir;
        TfMain window(makeTerminalSdk(dataDir().toStdString()));
        window.show();
        window.BitBtn3->click();
        window.edTermFile->setText(dir.filePath("Records.txt"));
        const auto start = Clock::now();
        window.bitbtBilgiAktar->click();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        written = QFileInfo(dir.filePath("Records.txt")).size() / 61;
        list.remove();
    }
    printCaseFigures(written, seconds);
    return written == records ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 3 && (first == "window" || first == "terminal"))
        return runCase(first, std::atol(argv[2]));

    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<long> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atol(argv[i]));
    if (counts.empty())
        counts = {100000, 1000000};
    std::printf("%-10s %10s %14s %14s %12s %12s %9s\n", "records", "", "terminal r/s", "window r/s",
                "terminal MB", "window MB", "extra");
    for (long records : counts) {
        const CaseFigures terminal = fastestOf(argv[0], "terminal", records, runs);
        const CaseFigures window = fastestOf(argv[0], "window", records, runs);
        std::printf("%-10ld %10s %14.0f %14.0f %12.1f %12.1f %8.1f%%\n", records, "tcp",
                    double(terminal.records) / terminal.seconds, double(window.records) / window.seconds,
                    terminal.peakMb, window.peakMb, (window.seconds / terminal.seconds - 1) * 100);
    }
    return 0;
}
