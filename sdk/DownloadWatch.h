#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sdk/transport/Deadline.h"

// Watches one log download: how many bytes it expects in all, and whether it still moves.
// A download that gains less than 1 KiB in a whole window has stalled, however its packets
// trickle in; waits end by stalledAt(), and one that ends there fails the download.
class DownloadWatch {
public:
    explicit DownloadWatch(std::chrono::milliseconds window);

    // The size of the whole download, once the terminal has said it.
    void expect(std::uint64_t bytes) { expected_ = bytes; }
    std::uint64_t expected() const { return expected_; }
    // Bytes have arrived, kept or not: the link is alive.
    void arrived(std::size_t bytes);
    const Deadline& stalledAt() const { return stalledAt_; }

private:
    std::chrono::milliseconds window_;
    Deadline stalledAt_;
    std::size_t gainedInWindow_ = 0;
    std::uint64_t expected_ = 0;
};
