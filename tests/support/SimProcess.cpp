#include "tests/support/SimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the simulator may take to print its start line, or "saved" after SIGUSR1.
constexpr auto kLineDeadline = std::chrono::seconds(10);
constexpr auto kStopDeadline = std::chrono::seconds(5);

// Reads one line from `fd` until `deadline`; empty on timeout or end of file.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

// Starts yoklama-sim with "--port 0" and `arguments`, its stdout (and stderr, when
// `withErrors`) going to `output`; -1 when it cannot be started.
pid_t spawnSimulator(const std::vector<std::string>& arguments, bool withErrors, int& output)
{
    std::vector<std::string> argv = {YOKLAMA_SIM_PATH, "--port", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
        dup2(out[1], STDOUT_FILENO);
        if (withErrors)
            dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(out[1]);
    output = out[0];
    return pid;
}

} // namespace

SimExit runSimToExit(const std::vector<std::string>& arguments)
{
    SimExit result;
    int output = -1;
    const pid_t pid = spawnSimulator(arguments, true, output);
    if (pid < 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + kLineDeadline;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{output, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "yoklama-sim was still running after " << kLineDeadline.count() << " s";
            break;
        }
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, std::size_t(n));
    }
    close(output);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

SimProcess::SimProcess(std::vector<std::string> arguments)
    : arguments_(std::move(arguments))
{
    pid_ = spawnSimulator(arguments_, false, output_);
    if (pid_ < 0)
        return;
    startLine_ = readLine(output_, std::chrono::steady_clock::now() + kLineDeadline);
    std::smatch m;
    if (std::regex_search(startLine_, m, std::regex(R"(tcp=[0-9.]+:(\d+))")))
        tcpPort_ = std::uint16_t(std::stoi(m[1]));
    if (std::regex_search(startLine_, m, std::regex(R"(udp=[0-9.]+:(\d+))")))
        udpPort_ = std::uint16_t(std::stoi(m[1]));
    if (std::regex_search(startLine_, m, std::regex(R"(serial=(\S+))")))
        serialPath_ = m[1];
    if (!started())
        ADD_FAILURE() << "yoklama-sim did not start; its start line was \"" << startLine_ << "\"";
}

SimProcess::~SimProcess()
{
    if (pid_ > 0) {
        EXPECT_EQ(stop(), 0) << "yoklama-sim did not exit cleanly on SIGTERM";
    }
    if (output_ >= 0)
        close(output_);
}

int SimProcess::stop()
{
    if (pid_ <= 0)
        return exitStatus_;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        exitStatus_ = -1;
    } else {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_ = -1;
    return exitStatus_;
}

nlohmann::json SimProcess::stateJson() const
{
    for (std::size_t i = 0; i + 1 < arguments_.size(); ++i) {
        if (arguments_[i] != "--state")
            continue;
        if (pid_ > 0 && kill(pid_, SIGUSR1) == 0) {
            const std::string answer = readLine(output_, std::chrono::steady_clock::now() + kLineDeadline);
            EXPECT_EQ(answer, "saved") << "yoklama-sim did not write its state file on SIGUSR1";
        }
        std::ifstream in(arguments_[i + 1]);
        const auto parsed = nlohmann::json::parse(in, nullptr, false);
        if (!in.is_open() || parsed.is_discarded()) {
            ADD_FAILURE() << "cannot read the state file " << arguments_[i + 1];
            return nullptr;
        }
        return parsed;
    }
    ADD_FAILURE() << "the simulator was started without --state";
    return nullptr;
}
