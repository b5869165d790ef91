#include "bench/support/BenchProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The port after "NAME=HOST:" in the simulator's start line, 0 when it names none.
int portIn(const std::string& line, const std::string& name)
{
    const auto at = line.find(name + "=");
    const auto colon = at == std::string::npos ? std::string::npos : line.find(':', at);
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
}

} // namespace

BenchSimulator::BenchSimulator(long records, std::vector<std::string> extraArguments)
{
    std::vector<std::string> arguments = {YOKLAMA_SIM_PATH, "--port", "0", "--records", std::to_string(records),
                                          "--seed", "1"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        benchFail("cannot make a pipe for the simulator");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    tcpPort_ = portIn(line, "tcp");
    udpPort_ = portIn(line, "udp");
    if (pid_ < 0 || (tcpPort_ == 0 && udpPort_ == 0))
        benchFail("the simulator did not start: " + line);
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
        if (run == 0 || figures.seconds < best.seconds) {
            best.records = figures.records;
            best.seconds = figures.seconds;
        }
        best.peakMb = std::max(best.peakMb, figures.peakMb);
    }
    return best;
}
