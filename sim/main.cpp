// yoklama-sim: a terminal simulator on loopback for tests, benchmarks and demos.
#include "sim/RecordGenerator.h"
#include "sim/SimConfig.h"
#include "sim/SimulatedTerminal.h"
#include "sim/StateFile.h"
#include "sim/StateSaver.h"
#include "sim/TerminalServer.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The terminal as the state file (or, without one, the command line) makes it; nullopt
// after printing why the file is refused.
std::optional<TerminalState> loadTerminal(const SimConfig& config, bool& stateExists)
{
    TerminalState state = defaultTerminalState(config.host, config.recordForm);
    std::string error;
    struct stat existing {};
    stateExists = !config.statePath.empty() && stat(config.statePath.c_str(), &existing) == 0;
    if (!config.statePath.empty() && !StateSaver::checkWritable(config.statePath, error)) {
        std::cerr << "yoklama-sim: " << error << '\n';
        return std::nullopt;
    }
    if (stateExists && !readStateFile(config.statePath, state, error)) {
        std::cerr << "yoklama-sim: " << error << '\n';
        return std::nullopt;
    }
    // Generated records seed a new terminal; a state file that exists already is that terminal.
    if (!stateExists) {
        const std::int32_t users = addGeneratedRecords(state.records, config.generatedRecords, config.seed);
        state.counts.users = std::max(state.counts.users, users);
    }
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto config = parseSimArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!config) {
        std::cerr << "yoklama-sim: " << error << '\n' << SimUsage;
        return 2;
    }
    if (config->help) {
        std::cout << SimUsage;
        return 0;
    }
    // A state file reached through a link is written where the link points, not over it.
    std::error_code ignored;
    if (!config->statePath.empty() && std::filesystem::is_symlink(config->statePath, ignored))
        config->statePath = std::filesystem::weakly_canonical(config->statePath, ignored).string();

    bool stateExists = false;
    std::optional<TerminalState> state = loadTerminal(*config, stateExists);
    if (!state)
        return 2;

    // SIGTERM, SIGINT and SIGUSR1 arrive through a descriptor the loop polls; blocked before
    // the writer thread starts, so that it inherits the mask and never takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    std::unique_ptr<StateSaver> saver;
    if (!config->statePath.empty()) {
        saver = std::make_unique<StateSaver>(config->statePath,
                                             [](const std::string& e) { std::cerr << "yoklama-sim: " << e << '\n'; });
        if (!stateExists && !saver->writeNow(snapshotOf(*state), error)) {
            std::cerr << "yoklama-sim: " << error << '\n';
            return 2;
        }
    }
    auto persist = [&] {
        if (saver)
            saver->save(snapshotOf(*state));
    };
    // SIGUSR1 asks for the file now and hears "saved" once it is written: a test reads it
    // after that, knowing every change before its signal is in it.
    auto saveOnSignal = [&] {
        if (saver)
            saver->save(snapshotOf(*state), [](bool ok) {
                std::printf("%s\n", ok ? "saved" : "not saved");
                std::fflush(stdout);
            });
    };

    TerminalBehaviour behaviour;
    behaviour.commKey = config->commKey;
    behaviour.silentTo = config->silentTo;
    behaviour.legacyLogOnly = config->legacyLog;
    SimulatedTerminal terminal(*state, behaviour, persist);
    int status = 0;
    try {
        TerminalServer server(*config, terminal);
        std::printf("%s\n", server.startLine().c_str());
        std::fflush(stdout);
        server.run(signalFd, saveOnSignal);
    } catch (const std::exception& e) {
        std::cerr << "yoklama-sim: " << e.what() << '\n';
        status = 1;
    }
    close(signalFd);
    // Every change made is on disk before the simulator ends.
    if (saver && !saver->finish() && status == 0)
        status = 1;
    return status;
}
