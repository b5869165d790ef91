#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// What a yoklama-sim run that was expected to end printed, and how it ended.
struct SimExit {
    int status = -1;     // exit status; -1 when it had to be killed
    std::string output;  // stdout and stderr
};
// Runs yoklama-sim with "--port 0" and `arguments` until it exits, killing it (with a test
// failure) after 10 s.
SimExit runSimToExit(const std::vector<std::string>& arguments);

// Runs one yoklama-sim process for a test: starts it with the given arguments plus
// "--port 0", reads its start line (failing the test after 10 s rather than hanging) and
// stops it with SIGTERM when destroyed, expecting exit status 0.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> arguments = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // False (with a test failure already added) when the simulator did not start.
    bool started() const { return tcpPort_ != 0 || udpPort_ != 0 || !serialPath_.empty(); }
    std::uint16_t tcpPort() const { return tcpPort_; }
    std::uint16_t udpPort() const { return udpPort_; }
    const std::string& serialPath() const { return serialPath_; }
    const std::string& startLine() const { return startLine_; }
    pid_t pid() const { return pid_; }

    // The state file named by "--state", parsed; null (with a test failure) when it
    // cannot be read. A running simulator is asked to write it first (SIGUSR1, answered by
    // "saved"), so it holds every change made before the call.
    nlohmann::json stateJson() const;

    // Sends SIGTERM and waits (SIGKILL after 5 s). Returns the exit status, or -1 when the
    // process did not exit by itself. Later calls return the first result.
    int stop();

private:
    std::vector<std::string> arguments_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    int output_ = -1;  // the simulator's stdout, for the answers to SIGUSR1
    std::string startLine_;
    std::uint16_t tcpPort_ = 0;
    std::uint16_t udpPort_ = 0;
    std::string serialPath_;
};
