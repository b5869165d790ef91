/*
 * Runs the simulator as a child process for gtest tests. runSimToExit() collects a short run's
 * stdout and stderr until end of file, then reaps it. SimProcess stops its started simulator with
 * SIGTERM on destruction, and before reading the state file it sends SIGUSR1 and waits for the
 * answer. Failures are reported with ADD_FAILURE or EXPECT, not thrown, so the test keeps running.
 */
#include "tests/support/SimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto StopDeadline = std::chrono::seconds(5);

} // namespace

SimExit runSimToExit(const std::vector<std::string>& arguments)
{
    SimExit result;
    const auto [pid, output] = spawnSimulator(arguments, true);
    if (pid < 0) {
        ADD_FAILURE() << "yoklama-sim could not be started";
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + SimLineDeadline;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{output, POLLIN, 0};
        // A spent deadline or a poll timeout ends the run with SIGKILL; waitpid below still reaps
        // the child, and status becomes -1.
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "yoklama-sim was still running after " << SimLineDeadline.count() << " s";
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
    : arguments_(std::move(arguments)), sim_(startSimulator(arguments_))
{
    if (sim_.pid < 0)
        ADD_FAILURE() << "yoklama-sim could not be started";
    else if (!started())
        ADD_FAILURE() << "yoklama-sim did not start; its start line was \"" << sim_.startLine << "\"";
}

SimProcess::~SimProcess()
{
    // stop() clears the pid, so a simulator the test already stopped is not stopped again here.
    if (sim_.pid > 0) {
        EXPECT_EQ(stop(), 0) << "yoklama-sim did not exit cleanly on SIGTERM";
    }
    if (sim_.output >= 0)
        close(sim_.output);
}

int SimProcess::stop()
{
    if (sim_.pid <= 0)
        return exitStatus_;
    kill(sim_.pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + StopDeadline;
    int status = 0;
    pid_t done = 0;
    // Polls with WNOHANG every 10 ms instead of blocking, so a simulator ignoring SIGTERM is
    // killed after five seconds.
    while ((done = waitpid(sim_.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(sim_.pid, SIGKILL);
        waitpid(sim_.pid, &status, 0);
        exitStatus_ = -1;
    } else {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // With the pid cleared, later calls return the saved exitStatus_ at once.
    sim_.pid = -1;
    return exitStatus_;
}

nlohmann::json SimProcess::stateJson() const
{
    // i + 1 < size requires a value after "--state"; a trailing "--state" counts as absent.
    for (std::size_t i = 0; i + 1 < arguments_.size(); ++i) {
        if (arguments_[i] != "--state")
            continue;
        if (sim_.pid > 0 && kill(sim_.pid, SIGUSR1) == 0) {
            const std::string answer = readLine(sim_.output, std::chrono::steady_clock::now() + SimLineDeadline);
            EXPECT_EQ(answer, "saved") << "yoklama-sim did not write its state file on SIGUSR1";
        }
        std::ifstream in(arguments_[i + 1]);
        // With exceptions off, bad or missing input yields a discarded value instead of throwing.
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
