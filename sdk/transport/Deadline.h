#pragma once
#include <algorithm>
#include <chrono>

// A point in time by which a wait must end. Every wait in the terminal layer takes one,
// so a silent terminal never blocks a call for longer than its budget.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(Clock::duration budget) : end_(Clock::now() + budget) {}

    // A deadline that never passes; combine it with a between-bytes deadline.
    static Deadline never() { return Deadline(Clock::time_point::max()); }

    bool expired() const { return Clock::now() >= end_; }

    std::chrono::milliseconds remaining() const
    {
        if (end_ == Clock::time_point::max())
            return std::chrono::milliseconds::max();
        const auto left = end_ - Clock::now();
        return left <= Clock::duration::zero()
            ? std::chrono::milliseconds::zero()
            // Round up so a wait never ends just before the deadline and spins.
            : std::chrono::ceil<std::chrono::milliseconds>(left);
    }

    // Milliseconds for poll(2): never negative, capped to what an int holds.
    int pollTimeoutMs() const
    {
        return int(std::min<std::chrono::milliseconds::rep>(remaining().count(), 1 << 30));
    }

    // The sooner of two deadlines: the whole-reply deadline and the between-bytes one.
    static Deadline earlier(const Deadline& a, const Deadline& b) { return a.end_ <= b.end_ ? a : b; }

private:
    explicit Deadline(Clock::time_point end) : end_(end) {}
    Clock::time_point end_;
};
