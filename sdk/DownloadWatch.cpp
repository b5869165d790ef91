#include "sdk/DownloadWatch.h"

namespace {

// The least a live download gains in one window.
constexpr std::size_t kLeastProgress = 1024;

} // namespace

DownloadWatch::DownloadWatch(std::chrono::milliseconds window)
    : window_(window), stalledAt_(window)
{
}

void DownloadWatch::arrived(std::size_t bytes)
{
    gainedInWindow_ += bytes;
    if (gainedInWindow_ < kLeastProgress)
        return;
    gainedInWindow_ = 0;
    stalledAt_ = Deadline(window_);
}
