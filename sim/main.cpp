// yoklama-sim: a terminal simulator on loopback for tests, benchmarks and demos.
#include "sim/RecordGenerator.h"
#include "sim/SimConfig.h"
#include "sim/SimulatedTerminal.h"
#include "sim/StateFile.h"
#include "sim/TerminalServer.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string error;
    const auto config = parseSimArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!config) {
        std::cerr << "yoklama-sim: " << error << '\n' << kSimUsage;
        return 2;
    }

    TerminalState state = defaultTerminalState(config->host, config->recordForm);
    struct stat existing {};
    const bool stateExists = !config->statePath.empty() && stat(config->statePath.c_str(), &existing) == 0;
    if (stateExists && !readStateFile(config->statePath, state, error)) {
        std::cerr << "yoklama-sim: " << error << '\n';
        return 2;
    }
    // Generated records seed a new terminal; a state file that exists already is that terminal.
    if (!stateExists) {
        const std::int32_t users = addGeneratedRecords(state.records, config->generatedRecords, config->seed);
        state.counts.users = std::max(state.counts.users, users);
    }

    auto persist = [&] {
        if (!config->statePath.empty() && !writeStateFile(config->statePath, state, error))
            std::cerr << "yoklama-sim: " << error << '\n';
    };
    if (!config->statePath.empty() && !stateExists)
        persist();

    // SIGTERM and SIGINT arrive through a descriptor the loop polls.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    TerminalBehaviour behaviour;
    behaviour.commKey = config->commKey;
    behaviour.silentTo = config->silentTo;
    behaviour.legacyLogOnly = config->legacyLog;
    SimulatedTerminal terminal(state, behaviour, persist);
    try {
        TerminalServer server(*config, terminal);
        std::printf("%s\n", server.startLine().c_str());
        std::fflush(stdout);
        server.run(signalFd);
    } catch (const std::exception& e) {
        std::cerr << "yoklama-sim: " << e.what() << '\n';
        return 1;
    }
    close(signalFd);
    return 0;
}
