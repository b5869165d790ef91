#pragma once
#include <atomic>
#include <cstdint>

// How far one terminal's fetch has come: written by the thread that fetches it, read by the
// progress lines on another.
struct FetchProgress {
    enum class Phase { Waiting, Connecting, Downloading, AwaitingFile, Forming, Writing, Finished };

    std::atomic<Phase> phase{Phase::Waiting};
    std::atomic<std::uint64_t> bytesReceived{0};
    std::atomic<std::uint64_t> bytesExpected{0};   // 0 until the terminal has said
    std::atomic<std::int64_t> records{0};          // lines formed so far
    std::atomic<std::int64_t> recordsExpected{0};  // the terminal's record count, 0 when unknown
};
