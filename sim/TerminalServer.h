#pragma once
#include "sim/SimConfig.h"
#include "sim/SimulatedTerminal.h"

#include <functional>
#include <memory>
#include <string>

// Serves one simulated terminal on TCP, UDP and a serial pseudo-terminal from a single
// poll() loop. Each client has its own bounded queue of replies written as the client takes
// them, so no client, however it behaves, holds up the others (limits in ServerLimits.h).
class TerminalServer {
public:
    // Binds the listeners and opens the serial link. Throws std::runtime_error on failure.
    TerminalServer(const SimConfig& config, SimulatedTerminal& terminal);
    ~TerminalServer();

    // "listening tcp=HOST:PORT udp=HOST:PORT [serial=PATH]"
    std::string startLine() const;

    // Serves until SIGTERM or SIGINT arrives on `signalFd` (the caller blocks them, and
    // SIGUSR1, which calls `onSaveSignal` and serves on).
    void run(int signalFd, const std::function<void()>& onSaveSignal);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
