#pragma once
#include <nlohmann/json.hpp>

#include "tests/support/SimLauncher.h"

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
    bool started() const { return sim_.tcpPort != 0 || sim_.udpPort != 0 || !sim_.serialPath.empty(); }
    std::uint16_t tcpPort() const { return sim_.tcpPort; }
    std::uint16_t udpPort() const { return sim_.udpPort; }
    const std::string& serialPath() const { return sim_.serialPath; }
    const std::string& startLine() const { return sim_.startLine; }
    pid_t pid() const { return sim_.pid; }

    // The state file named by "--state", parsed; null (with a test failure) when it
    // cannot be read. A running simulator is asked to write it first (SIGUSR1, answered by
    // "saved"), so it holds every change made before the call.
    nlohmann::json stateJson() const;

    // Sends SIGTERM and waits (SIGKILL after 5 s). Returns the exit status, or -1 when the
    // process did not exit by itself. Later calls return the first result.
    int stop();

private:
    std::vector<std::string> arguments_;
    StartedSim sim_;  // its output stays open for the answers to SIGUSR1
    int exitStatus_ = -1;
};
