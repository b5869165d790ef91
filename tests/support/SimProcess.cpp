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

constexpr auto kStartDeadline = std::chrono::seconds(10);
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

} // namespace

SimProcess::SimProcess(std::vector<std::string> arguments)
    : arguments_(std::move(arguments))
{
    std::vector<std::string> argv = {YOKLAMA_SIM_PATH, "--port", "0"};
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
        dup2(out[1], STDOUT_FILENO);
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
    startLine_ = readLine(out[0], std::chrono::steady_clock::now() + kStartDeadline);
    close(out[0]);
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
