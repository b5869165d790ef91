#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sdk/TerminalSdk.h"
#include "sdk/transport/Deadline.h"

// Watches one log download: tells the caller's progress function how far it has come, and
// whether it still moves. A download that gains less than 1 KiB in a whole window has
// stalled, however its packets trickle in; waits end by stalledAt(), and one that ends there
// fails the download.
class DownloadWatch {
public:
    DownloadWatch(std::chrono::milliseconds window, const TerminalSdk::DownloadProgress& progress);

    // The size of the whole download, once the terminal has said it.
    void expect(std::uint64_t bytes);
    std::uint64_t expected() const { return expected_; }
    // `arrived` bytes came in, whether they are kept or not: the link is alive. `kept` bytes
    // of the download are in hand; the report never goes back, though a range lost on UDP
    // is read again.
    void received(std::size_t arrived, std::uint64_t kept);
    const Deadline& stalledAt() const { return stalledAt_; }

private:
    void report() const;

    std::chrono::milliseconds window_;
    const TerminalSdk::DownloadProgress& progress_;
    Deadline stalledAt_;
    std::size_t gainedInWindow_ = 0;
    std::uint64_t expected_ = 0;
    std::uint64_t kept_ = 0;
};
