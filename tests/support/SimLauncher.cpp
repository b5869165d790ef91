/*
 * Forks and execs the simulator with "--port 0" before the caller's arguments, returning its pid
 * and the read end of a pipe from its output. It then reads the first line and takes the TCP port,
 * UDP port and serial path from it by regex. Failures show as pid -1 or empty fields, not
 * exceptions.
 */
#include "tests/support/SimLauncher.h"

#include <csignal>
#include <poll.h>
#include <regex>
#include <sys/prctl.h>
#include <unistd.h>

SpawnedSim spawnSimulator(const std::vector<std::string>& arguments, bool withErrors)
{
    // Port 0 lets the simulator choose free ports, so they must be read back from its start line.
    std::vector<std::string> argv = {YOKLAMA_SIM_PATH, "--port", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test or benchmark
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
        // Reached only when execv fails; _exit skips the copied atexit handlers and stdio buffers,
        // and 127 marks the failed exec.
        _exit(127);
    }
    // The parent drops its write end so the read end sees end of file once the child exits.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return {};
    }
    return {pid, out[0]};
}

std::string readLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        // A timed-out or interrupted poll loops back to the deadline check.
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

StartedSim startSimulator(const std::vector<std::string>& arguments)
{
    StartedSim sim;
    static_cast<SpawnedSim&>(sim) = spawnSimulator(arguments, false);
    if (sim.pid < 0)
        return sim;
    sim.startLine = readLine(sim.output, std::chrono::steady_clock::now() + SimLineDeadline);
    std::smatch m;
    if (std::regex_search(sim.startLine, m, std::regex(R"(tcp=[0-9.]+:(\d+))")))
        sim.tcpPort = std::uint16_t(std::stoi(m[1]));
    if (std::regex_search(sim.startLine, m, std::regex(R"(udp=[0-9.]+:(\d+))")))
        sim.udpPort = std::uint16_t(std::stoi(m[1]));
    if (std::regex_search(sim.startLine, m, std::regex(R"(serial=(\S+))")))
        sim.serialPath = m[1];
    return sim;
}
