/*
 * Starts and stops simulator processes for the benchmarks and runs each case in a child process.
 * fastestOf reruns the calling program with the case name and record count, reads the one line
 * printCaseFigures prints there, and keeps the fastest time with the highest peak memory. A failed
 * start or run ends the benchmark through benchFail with status 2.
 */
#include "bench/support/BenchProcess.h"

#include "tests/support/SimLauncher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

BenchSimulator::BenchSimulator(long records, std::vector<std::string> extraArguments)
{
    std::vector<std::string> arguments = {"--records", std::to_string(records), "--seed", "1"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    const StartedSim sim = startSimulator(arguments);
    pid_ = sim.pid;
    // The simulator's output descriptor is not read here, so it is closed at once.
    if (sim.output >= 0)
        ::close(sim.output);
    tcpPort_ = sim.tcpPort;
    udpPort_ = sim.udpPort;
    if (pid_ < 0 || (tcpPort_ == 0 && udpPort_ == 0))
        benchFail("the simulator did not start: " + sim.startLine);
}

BenchSimulator::~BenchSimulator()
{
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

void benchFail(const std::string& why)
{
    std::fprintf(stderr, "benchmark: %s\n", why.c_str());
    std::exit(2);
}

double peakResidentMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss counts kilobytes on Linux, so dividing by 1024 gives MB.
    return double(usage.ru_maxrss) / 1024.0;
}

void printCaseFigures(long records, double seconds, double peakMb)
{
    std::printf("%ld %.6f %.1f\n", records, seconds, peakMb);
}

CaseFigures fastestOf(const char* self, const std::string& caseName, long records, int runs)
{
    CaseFigures best;
    for (int run = 0; run < runs; ++run) {
        const std::string command = std::string(self) + " " + caseName + " " + std::to_string(records);
        FILE* pipe = ::popen(command.c_str(), "r");
        CaseFigures figures;
        const bool read = pipe && std::fscanf(pipe, "%ld %lf %lf", &figures.records, &figures.seconds,
                                              &figures.peakMb) == 3;
        const int status = pipe ? ::pclose(pipe) : -1;
        if (!read || status != 0)
            benchFail(caseName + " run failed");
        // Records and seconds come from the fastest run only, while peak memory is the highest
        // over every run, so one slow run cannot hide a large peak.
        if (run == 0 || figures.seconds < best.seconds) {
            best.records = figures.records;
            best.seconds = figures.seconds;
        }
        best.peakMb = std::max(best.peakMb, figures.peakMb);
    }
    return best;
}
