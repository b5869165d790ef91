#pragma once
#include "tests/sim/WireClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Clients that misbehave against a simulator, on purpose or by mistake, for the simulator's
// tests and its benchmark. Each attack starts its misbehaviour and returns; the clients it
// opened stay in `attackers`, so the misbehaviour lasts until they are dropped.
struct HostileClient {
    const char* what;
    std::vector<std::string> simulatorArguments;
    // `port`: the simulator's TCP and UDP port; `simulator`: its process.
    std::function<void(std::uint16_t port, pid_t simulator, std::vector<WireClient>& attackers)> attack;
    bool passive = true;  // leaves the simulator nothing to do meanwhile
};

const std::vector<HostileClient>& hostileClients();

// What the simulator makes of it, read from /proc: its peak resident memory in MB and the CPU
// time it has used (0 when the process cannot be read).
double peakResidentMbOf(pid_t process);
std::chrono::milliseconds cpuTimeOf(pid_t process);
