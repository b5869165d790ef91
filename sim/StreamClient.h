#pragma once
#include "sim/PendingOutput.h"
#include "sim/ServerLimits.h"
#include "sim/SimulatedTerminal.h"
#include "sdk/protocol/StreamFraming.h"

#include <chrono>

// A TCP connection or the serial line: request bytes in, reassembled packets, replies out.
struct StreamClient {
    using Clock = std::chrono::steady_clock;

    StreamClient(int fd, bool socket, OutputFaults& faults, Clock::time_point now);

    enum class ReadResult { Bytes, Nothing, Ended, Failed };
    // One read of what the client sent. The bytes go to `incoming` when `keep`, else they are
    // dropped (a restarting terminal hears nothing).
    ReadResult readSome(bool keep, Clock::time_point now);

    // Writes the packets that are due, each its own write, until the link would block.
    // false when the link is done for: a write failed, or the session's last reply is out.
    bool flush(Clock::time_point now);

    // Whether to take more requests: while its replies pile up unread, a client's requests
    // wait in the socket, and its sending stalls (back-pressure).
    bool takesRequests() const { return !ending && out.pendingBytes() < MaxPendingOutput; }
    bool wantsInput() const { return takesRequests() && !readEnded; }

    int fd = -1;
    bool socket = true;  // false: the serial line's pseudo-terminal
    protocol::StreamReassembler incoming{MaxRequestSize};
    ClientSession session;
    PendingOutput out;
    Clock::time_point lastProgress;  // last byte read or written
    bool readEnded = false;          // the client shut its sending side: answer, then close
    bool ending = false;             // its last reply is queued: take no more requests
};
