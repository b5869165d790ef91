// Times yoklama-fetch downloading eight simulated terminals over TCP, one at a time
// (--parallel 1) and all at once (--parallel 8), and reads the peak resident memory of the
// yoklama-fetch process itself. The terminals answer at once, as loopback allows, and then
// 20 ms late, as a terminal on a real network does, where waiting rather than the
// processors sets the pace. Each case runs in a fresh process, several times; the fastest
// run counts, as the slower ones measure the neighbours on a shared machine.
//
//   fetch_bench [RUNS [RECORDS]]       every case (default 3 runs of 100000 records a terminal)
//   fetch_bench PARALLEL/DELAY RECORDS one case: --parallel, the terminals' reply delay in ms
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "terminals/TerminalListFile.h"

namespace {

constexpr int TerminalCount = 8;

using Clock = std::chrono::steady_clock;

// Runs one case and prints its figures for the driver.
int runCase(const std::string& parallel, const std::string& delayMs, long records)
{
    // The simulators all report the same serial number; without --new-only that only makes
    // them share one entry of what runs remember.
    std::vector<std::unique_ptr<BenchSimulator>> simulators;
    std::vector<TerminalRow> rows;
    for (int i = 1; i <= TerminalCount; ++i) {
        simulators.push_back(std::make_unique<BenchSimulator>(
            records, std::vector<std::string>{"--tcp-only", "--delay-ms", delayMs}));
        rows.push_back({QString::number(i), "Sim", "127.0.0.1", QString::number(simulators.back()->tcpPort()), "115200"});
    }
    QTemporaryDir dir;
    const std::string list = dir.filePath("TermList.lst").toStdString();
    const std::string out = dir.filePath("Records.txt").toStdString();
    writeTerminalList(QString::fromStdString(list), rows);

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(YOKLAMA_FETCH_PATH, YOKLAMA_FETCH_PATH, "--list", list.c_str(), "--out", out.c_str(), "--parallel",
                parallel.c_str(), "--quiet", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        benchFail("yoklama-fetch --parallel " + parallel + " failed");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    struct stat file {};
    ::stat(out.c_str(), &file);
    const long written = long(file.st_size / 61);
    printCaseFigures(written, seconds, double(usage.ru_maxrss) / 1024.0);
    return written == records * TerminalCount ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (const auto slash = first.find('/'); argc == 3 && slash != std::string::npos)
        return runCase(first.substr(0, slash), first.substr(slash + 1), std::atol(argv[2]));

    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const long records = argc > 2 ? std::atol(argv[2]) : 100000;
    std::printf("%d terminals of %ld records each, over TCP\n", TerminalCount, records);
    std::printf("%-10s %-12s %12s %10s %10s\n", "replies", "", "records/s", "seconds", "peak MB");
    for (const char* delay : {"0", "20"}) {
        for (const char* parallel : {"1", "8"}) {
            const CaseFigures figures = fastestOf(argv[0], std::string(parallel) + "/" + delay, records, runs);
            std::printf("%-10s --parallel %-2s %11.0f %10.2f %10.1f\n", (std::string(delay) + " ms").c_str(), parallel,
                        double(figures.records) / figures.seconds, figures.seconds, figures.peakMb);
        }
    }
    return 0;
}
