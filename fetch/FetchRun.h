#pragma once
#include <QString>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fetch/FetchOptions.h"
#include "fetch/FetchProgress.h"
#include "sdk/TerminalSdk.h"
#include "terminals/TerminalListFile.h"

// How one terminal's fetch ended.
struct TerminalResult {
    qsizetype appended = 0;                  // lines that went into the transfer file
    std::chrono::steady_clock::duration elapsed{};
    std::vector<std::string> problems;       // empty when it succeeded

    bool succeeded() const { return problems.empty(); }
};

// Fetches list rows on worker threads, up to options.parallel at once, each terminal with a
// terminal layer of its own whose waits end after options.timeout of silence, so one that
// fails or hangs holds up no other. A terminal's block is appended as soon as its log is
// loaded and the transfer file is free; the log is freed once its block is written.
class FetchRun {
public:
    FetchRun(std::vector<TerminalRow> rows, const FetchOptions& options);
    // Waits for every terminal to finish.
    ~FetchRun();
    FetchRun(const FetchRun&) = delete;
    FetchRun& operator=(const FetchRun&) = delete;

    bool finished() const;
    // Makes the terminals being fetched give up soon and those not yet started at once; each
    // reports it was cancelled.
    void cancel();
    bool cancelled() const;

    std::size_t size() const { return rows_.size(); }
    const TerminalRow& row(std::size_t i) const { return rows_[i]; }
    const FetchProgress& progress(std::size_t i) const { return progress_[i]; }
    // Complete once the terminal's progress reads Finished.
    const TerminalResult& result(std::size_t i) const { return results_[i]; }

private:
    class Reachable;
    void work();
    TerminalResult fetch(std::size_t i);

    const std::vector<TerminalRow> rows_;
    const FetchOptions options_;
    const std::filesystem::path comLinkDirectory_;  // COM port links live with the program's files
    std::deque<FetchProgress> progress_;   // atomics neither move nor copy
    std::vector<TerminalResult> results_;

    mutable std::mutex mutex_;
    std::size_t next_ = 0;       // the next row to take
    std::size_t finished_ = 0;   // rows whose result is complete
    bool cancelled_ = false;
    std::vector<TerminalSdk*> active_;   // each row's terminal layer while its download runs
    std::vector<std::thread> workers_;
};
