/*
 * Starts one simulator process per test terminal, picks its link arguments and state file, and
 * connects a ProtocolSdk to it. It also holds the process-wide COM link directory, the error
 * lookup and the short timings. A process-wide counter keeps each terminal's state file and COM
 * port distinct within one test process.
 */
#include "SimTerminal.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

std::atomic<int> instances{0};

// A directory that lives as long as the test process.
struct OwnDirectory {
    // The process id in the name keeps test processes running at the same time apart.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("yoklama-com-links-" + std::to_string(::getpid()));
    OwnDirectory() { std::filesystem::create_directories(path); }
    ~OwnDirectory() { std::filesystem::remove_all(path); }
};

} // namespace

const std::filesystem::path& comLinkDirectory()
{
    // Created on the first call and removed with its contents at program exit.
    static const OwnDirectory directory;
    return directory.path;
}

const char* linkName(Link link)
{
    switch (link) {
    case Link::Tcp: return "Tcp";
    case Link::Udp: return "Udp";
    case Link::Serial: return "Serial";
    }
    return "?";
}

SimTerminal::SimTerminal(Link link, std::vector<std::string> extra)
    : link_(link)
{
    // Instance numbers start at 0, so the fourth terminal, instance 3, uses COM103.
    const int instance = instances++;
    statePath_ = (std::filesystem::temp_directory_path()
                  / ("yoklama-sdk-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(instance) + ".json"))
                     .string();
    // Clears any leftover file of that name before the simulator starts.
    std::filesystem::remove(statePath_);
    std::vector<std::string> arguments = {"--state", statePath_};
    switch (link) {
    case Link::Tcp: arguments.push_back("--tcp-only"); break;
    case Link::Udp: arguments.push_back("--udp-only"); break;
    case Link::Serial:
        comPort_ = 100 + instance;
        arguments.insert(arguments.end(), {"--tcp-only", "--serial-link",
                                           (comLinkDirectory() / ("COM" + std::to_string(comPort_))).string()});
        break;
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    sim_ = std::make_unique<SimProcess>(arguments);
}

SimTerminal::~SimTerminal()
{
    // Stops the process first, so its state file is no longer written when it is deleted.
    sim_.reset();
    std::filesystem::remove(statePath_);
}

bool SimTerminal::connect(ProtocolSdk& sdk) const
{
    switch (link_) {
    case Link::Tcp: return sdk.ConnectNetwork("127.0.0.1", sim_->tcpPort());
    // Nothing listens for TCP on the UDP port, so the connect goes on over UDP.
    case Link::Udp: return sdk.ConnectNetwork("127.0.0.1", sim_->udpPort());
    case Link::Serial: return sdk.ConnectSerial(comPort_, 1, 115200);
    }
    return false;
}

int32_t lastError(ProtocolSdk& sdk)
{
    int32_t error = 0;
    sdk.LastErrorCode(error);
    return error;
}

SessionTimings quickTimings()
{
    SessionTimings timings;
    // Roomy enough for a simulator under a sanitizer on a busy machine.
    timings.connect = 2000ms;
    timings.reply = 2000ms;
    timings.operation = 3000ms;
    timings.betweenPackets = 3000ms;
    timings.goodbye = 500ms;
    return timings;
}
