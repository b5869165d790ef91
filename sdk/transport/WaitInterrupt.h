#pragma once
#include <atomic>

// Lets another thread cut short the waits of the transports that share it: once raised, every
// wait for a terminal's bytes ends at once, until it is lowered again.
class WaitInterrupt {
public:
    // Throws std::system_error when the system has no event descriptor to spare.
    WaitInterrupt();
    ~WaitInterrupt();
    WaitInterrupt(const WaitInterrupt&) = delete;
    WaitInterrupt& operator=(const WaitInterrupt&) = delete;

    // Safe from any thread.
    void raise();
    void lower();
    bool raised() const { return raised_; }
    // Readable while raised, for poll(2).
    int fd() const { return fd_; }

private:
    int fd_;
    std::atomic<bool> raised_{false};
};
