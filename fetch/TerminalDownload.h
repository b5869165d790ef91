#pragma once
#include <optional>
#include <string>
#include <vector>

#include "fetch/FetchProgress.h"
#include "fetch/TransferBlock.h"
#include "sdk/TerminalSdk.h"
#include "terminals/TerminalListFile.h"

// What one terminal gave.
struct DownloadedLog {
    std::string serialNumber;             // the key of what runs remember
    std::optional<TransferBlock> block;   // present once the log was loaded
    std::vector<std::string> problems;    // what failed, in order; empty when nothing did
};

// Fetches the log of the list row's terminal: converts the row's "No" (the machine number of
// every line), connects as the window does, reads the serial number and the record count,
// loads the log and forms one transfer line per record, then releases the log and, with
// syncClock, sets the terminal's clock from this machine's.
//
// A step that fails ends the download with its problem, except the clock, which only adds
// one. A record whose line cannot be formed ends the block before it: the lines before it
// are kept, none after it, so no record is ever skipped.
DownloadedLog downloadTerminal(TerminalSdk& terminal, const TerminalRow& row, bool syncClock,
                               FetchProgress& progress);
