/*
 * Counts arrived bytes toward the stall check and reports kept bytes to the caller's progress
 * function. The deadline is renewed only when the count reaches 1024, and a report goes out only
 * when the kept total grows.
 */
#include "sdk/DownloadWatch.h"

#include <algorithm>

namespace {

// The least a live download gains in one window.
constexpr std::size_t LeastProgress = 1024;

} // namespace

DownloadWatch::DownloadWatch(std::chrono::milliseconds window, const TerminalSdk::DownloadProgress& progress)
    : window_(window), progress_(progress), stalledAt_(window)
{
}

void DownloadWatch::expect(std::uint64_t bytes)
{
    expected_ = bytes;
    report();
}

void DownloadWatch::received(std::size_t arrived, std::uint64_t kept)
{
    gainedInWindow_ += arrived;
    // For example, three 400-byte packets make 1200, which renews the deadline and starts the
    // count again at zero, dropping the 200 over.
    if (gainedInWindow_ >= LeastProgress) {
        gainedInWindow_ = 0;
        stalledAt_ = Deadline(window_);
    }
    // A kept total that stays the same or drops, as when a range is read again, sends no report.
    if (kept > kept_) {
        kept_ = kept;
        report();
    }
}

void DownloadWatch::report() const
{
    if (progress_)
        progress_(kept_, expected_);
}
