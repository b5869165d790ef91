// Times the record transfer as the operator runs it, bitbtBilgiAktarClick on the offscreen
// window writing the transfer file, against the terminal layer alone (LoadAttendanceLog and
// every NextAttendanceRecord) on the same simulator, over TCP. Prints records per second and
// the peak resident memory of each. Each case runs in a fresh process, several times; the
// fastest run counts, as the slower ones measure the neighbours on a shared machine.
//
//   window_transfer_bench [RUNS [RECORDS...]]   every case (default 3 runs; 100000 1000000)
//   window_transfer_bench window|terminal N      one case in this process
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/ErrorBox.h"
#include "platform/ExecutableDir.h"
#include "terminals/TerminalListFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The simulator with N generated records on a free loopback TCP port.
class Simulator {
public:
    explicit Simulator(long records)
    {
        process_.start(YOKLAMA_SIM_PATH, {"--port", "0", "--tcp-only", "--records", QString::number(records),
                                          "--seed", "1"});
        if (!process_.waitForStarted() || !process_.waitForReadyRead(600000))
            fail("the simulator did not start");
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        const qsizetype tcp = line.indexOf(":", line.indexOf("tcp="));
        port_ = line.mid(tcp + 1).section(' ', 0, 0).toInt();
        if (port_ == 0)
            fail(("no port in the start line: " + line).toStdString());
    }
    ~Simulator()
    {
        process_.terminate();
        process_.waitForFinished();
    }
    int port() const { return port_; }

    [[noreturn]] static void fail(const std::string& why)
    {
        std::fprintf(stderr, "window_transfer_bench: %s\n", why.c_str());
        std::exit(2);
    }

private:
    QProcess process_;
    int port_ = 0;
};

class StderrErrorBox : public ErrorBoxPresenter {
public:
    void show(QWidget*, const QString&, const QString& text) override
    {
        Simulator::fail(text.toStdString());
    }
};

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One case: prints "records seconds peak-MB".
int runCase(const std::string& kind, long records)
{
    Simulator sim(records);
    double seconds = 0;
    long written = 0;
    if (kind == "terminal") {
        std::unique_ptr<TerminalSdk> terminal = makeTerminalSdk();
        if (!terminal->ConnectNetwork("127.0.0.1", sim.port()))
            Simulator::fail("cannot connect");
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
        QFile list(executableDir() + "TermList.lst");
        if (!list.open(QIODevice::WriteOnly)
            || list.write(encodeTerminalList({{"1", "Sim", "127.0.0.1", QString::number(sim.port()), "115200"}})) < 0)
            Simulator::fail("cannot write TermList.lst beside the benchmark");
        list.close();
        QTemporaryDir dir;
        TfMain window(makeTerminalSdk());
        window.show();
        window.BitBtn3->click();
        window.edTermFile->setText(dir.filePath("Records.txt"));
        const auto start = Clock::now();
        window.bitbtBilgiAktar->click();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        written = QFileInfo(dir.filePath("Records.txt")).size() / 61;
        list.remove();
    }
    std::printf("%ld %.4f %.1f\n", written, seconds, peakResidentMb());
    return written == records ? 0 : 1;
}

struct Figures {
    long records = 0;
    double seconds = 1e9;
    double peakMb = 0;
};

Figures bestOf(const char* self, const char* kind, long records, int runs)
{
    Figures best;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(self, {kind, QString::number(records)});
        child.waitForFinished(-1);
        Figures f;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%ld %lf %lf", &f.records, &f.seconds, &f.peakMb) != 3
            || child.exitCode() != 0)
            Simulator::fail(std::string(kind) + " run failed: " + child.readAllStandardError().toStdString());
        if (f.seconds < best.seconds)
            best = f;
    }
    return best;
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
        const Figures terminal = bestOf(argv[0], "terminal", records, runs);
        const Figures window = bestOf(argv[0], "window", records, runs);
        std::printf("%-10ld %10s %14.0f %14.0f %12.1f %12.1f %8.1f%%\n", records, "tcp",
                    double(terminal.records) / terminal.seconds, double(window.records) / window.seconds,
                    terminal.peakMb, window.peakMb, (window.seconds / terminal.seconds - 1) * 100);
    }
    return 0;
}
