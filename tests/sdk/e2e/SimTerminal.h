#pragma once
// A yoklama-sim process reached over one link, with its state file, for end-to-end tests
// of the terminal layer.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ProtocolSdk.h"
#include "tests/support/SimProcess.h"

enum class Link { Tcp, Udp, Serial };
const char* linkName(Link link);

class SimTerminal {
public:
    // Starts the simulator serving only `link`, with a fresh state file and `extra` arguments.
    SimTerminal(Link link, std::vector<std::string> extra = {});
    ~SimTerminal();

    bool started() const { return sim_->started(); }
    // Connects `sdk` the way an operator's list row would: address and port, or COM port.
    bool connect(ProtocolSdk& sdk) const;
    nlohmann::json state() const { return sim_->stateJson(); }
    SimProcess& process() { return *sim_; }

private:
    Link link_;
    int comPort_ = 0;
    std::string statePath_;
    std::unique_ptr<SimProcess> sim_;
};

// LastErrorCode() of `sdk`.
int32_t lastError(ProtocolSdk& sdk);

// Where these tests link COM ports: a directory of this test process's own, made once.
const std::filesystem::path& comLinkDirectory();

// Timings short enough that tests of silence stay quick; the defaults are tested apart.
SessionTimings quickTimings();
