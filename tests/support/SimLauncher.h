#pragma once
// Starts yoklama-sim on free ports and reads its start line, for the tests and the benchmarks
// alike. It reports failures in what it returns, so it needs no test framework.
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// How long the simulator may take to print a line: its start line, or an answer to a signal.
inline constexpr std::chrono::seconds SimLineDeadline{10};

// A yoklama-sim process and the read end of its output.
struct SpawnedSim {
    pid_t pid = -1;   // -1 when it could not be started
    int output = -1;  // its stdout (and stderr, when asked for)
};

// Starts yoklama-sim with "--port 0" and arguments; it is killed should this process die first.
SpawnedSim spawnSimulator(const std::vector<std::string>& arguments, bool withErrors);

// Reads one line from fd until deadline; empty on timeout or end of file.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline);

// A simulator started by startSimulator(), with where its start line says it listens (0 or
// empty for what the line does not name).
struct StartedSim : SpawnedSim {
    std::string startLine;
    std::uint16_t tcpPort = 0;
    std::uint16_t udpPort = 0;
    std::string serialPath;
};

// Spawns yoklama-sim (its stdout only) and reads its start line, waiting up to
// SimLineDeadline. The caller owns the process and its output.
StartedSim startSimulator(const std::vector<std::string>& arguments);
