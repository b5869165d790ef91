// Times yoklama-fetch downloading eight simulated terminals over TCP, one at a time
// (--parallel 1) and all at once (--parallel 8), and reads the peak resident memory of the
// yoklama-fetch process itself. Each case runs in a fresh process, several times; the
// fastest run counts, as the slower ones measure the neighbours on a shared machine.
//
//   fetch_bench [RUNS [RECORDS]]     both cases (default 3 runs of 100000 records a terminal)
//   fetch_bench 1|8 RECORDS          one case with that --parallel, in this process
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

constexpr int kTerminals = 8;

using Clock = std::chrono::steady_clock;

// Runs one case and prints its figures for the driver.
int runCase(const std::string& parallel, long records)
{
    // The simulators all report the same serial number; without --new-only that only makes
    // them share one entry of what runs remember.
    std::vector<std::unique_ptr<BenchSimulator>> simulators;
    std::vector<TerminalRow> rows;
    for (int i = 1; i <= kTerminals; ++i) {
        simulators.push_back(std::make_unique<BenchSimulator>(records, std::vector<std::string>{"--tcp-only"}));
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
    return written == records * kTerminals ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 3 && (first == "1" || first == "8"))
        return runCase(first, std::atol(argv[2]));

    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const long records = argc > 2 ? std::atol(argv[2]) : 100000;
    std::printf("%d terminals of %ld records each, over TCP\n", kTerminals, records);
    std::printf("%-12s %14s %12s %12s\n", "", "records/s", "seconds", "peak MB");
    for (const char* parallel : {"1", "8"}) {
        const CaseFigures figures = fastestOf(argv[0], parallel, records, runs);
        std::printf("--parallel %s %14.0f %12.2f %12.1f\n", parallel, double(figures.records) / figures.seconds,
                    figures.seconds, figures.peakMb);
    }
    return 0;
}
