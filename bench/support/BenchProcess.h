#pragma once
// What the benchmarks share: a simulator to download from, the peak memory of a case, and a
// driver that runs each case in a fresh process (so its peak memory is its own) several times.
#include <string>
#include <sys/types.h>
#include <vector>

// A yoklama-sim process with generated records on free loopback ports, stopped when destroyed.
class BenchSimulator {
public:
    explicit BenchSimulator(long records, std::vector<std::string> extraArguments = {});
    ~BenchSimulator();
    BenchSimulator(const BenchSimulator&) = delete;
    BenchSimulator& operator=(const BenchSimulator&) = delete;

    int tcpPort() const { return tcpPort_; }
    int udpPort() const { return udpPort_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int tcpPort_ = 0;
    int udpPort_ = 0;
};

// Prints why and ends the benchmark with status 2.
[[noreturn]] void benchFail(const std::string& why);

// Peak resident memory of this process, in MB.
double peakResidentMb();

// What one case prints as its only output line: "RECORDS SECONDS PEAK_MB", the peak being
// this process's unless another's is given.
void printCaseFigures(long records, double seconds, double peakMb = peakResidentMb());

struct CaseFigures {
    long records = 0;
    double seconds = 0;   // of the fastest run: the slower ones measure the neighbours
    double peakMb = 0;    // the highest of all runs
};

// Runs "self caseName records" runs times, each in a fresh process; a run that fails ends the benchmark.
CaseFigures fastestOf(const char* self, const std::string& caseName, long records, int runs);
