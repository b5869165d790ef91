#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fetch/FetchProgress.h"
#include "fetch/TransferBlock.h"
#include "sdk/TerminalSdk.h"
#include "terminals/TerminalListFile.h"

// One terminal's part of a run, step by step: its log is loaded, its lines are formed once
// the transfer file is this terminal's turn (so only one terminal's lines are held at a
// time), then the log is released. What fails is kept as a problem.
class TerminalFetch {
public:
    TerminalFetch(TerminalSdk& terminal, const TerminalRow& row, FetchProgress& progress);

    // Converts the row's "No" (the machine number of every line), connects as the window
    // does, reads the serial number and the record count, and loads the log. False when a
    // step fails.
    bool load();
    // The transfer line of every record of the loaded log, up to a record whose line cannot
    // be formed: the lines before it are kept, none after it, so no record is skipped.
    TransferBlock formLines();
    // Releases the log on the terminal and, with syncClock, sets the terminal's clock from
    // this machine's.
    void finish(bool syncClock);

    // The key of what runs remember; known once the log is loaded.
    const std::string& serialNumber() const { return serialNumber_; }
    std::vector<std::string>& problems() { return problems_; }

private:
    // "<operation> failed, error -3 (timeout)", with the terminal layer's last error.
    void addFailedCall(const char* operation);

    TerminalSdk& terminal_;
    const TerminalRow& row_;
    FetchProgress& progress_;
    std::int32_t machineNumber_ = 0;
    std::string serialNumber_;
    std::vector<std::string> problems_;
};
