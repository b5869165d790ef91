#pragma once
#include "sdk/protocol/AttendanceRecords.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the simulator's command line asks for.
struct SimConfig {
    std::string host = "127.0.0.1";
    std::uint16_t port = 4370;  // 0: the system picks a free port, the same for TCP and UDP
    bool tcp = true;
    bool udp = true;
    std::string serialLinkPath;  // empty: no serial line
    std::string statePath;       // empty: nothing is written
    std::uint64_t generatedRecords = 0;
    std::uint32_t seed = 1;
    protocol::RecordForm recordForm = protocol::RecordForm::Tft40;
    std::chrono::seconds restartRefusal{5};
    std::uint32_t commKey = 0;  // 0: no key, as on terminals
    bool legacyLog = false;     // the log is served only by CMD_ATTLOG_RRQ, as on older firmware
    // A client is closed (a UDP session forgotten) when nothing has moved for this long;
    // terminals drop idle connections after a few minutes.
    std::chrono::seconds idleTimeout{300};
    bool help = false;  // --help: print the usage and exit

    // Fault switches; 0 or unset means off.
    std::chrono::milliseconds replyDelay{0};
    std::uint64_t dropUdpEvery = 0;
    std::uint64_t closeAfterBulkBytes = 0;
    std::uint64_t corruptChecksumEvery = 0;
    std::optional<std::uint16_t> silentTo;
};

// Parses argv (without the program name). On a bad argument returns nullopt and sets
// `error` to a line naming it.
std::optional<SimConfig> parseSimArguments(const std::vector<std::string>& args, std::string& error);

extern const char* const SimUsage;
