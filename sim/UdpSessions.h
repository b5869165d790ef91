#pragma once
#include "sim/PendingOutput.h"
#include "sim/SimConfig.h"
#include "sim/SimulatedTerminal.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <utility>

// The terminal's UDP side: one session per client address and port, opened by CONNECT,
// each with its own queue of replies, sent in turn so that one session's bulk read never
// holds up another's answers. Datagrams from outside any session are answered (with a
// refusal) from a queue of their own and leave nothing behind.
class UdpSessions {
public:
    using Clock = std::chrono::steady_clock;

    UdpSessions(int fd, SimulatedTerminal& terminal, OutputFaults& faults, const SimConfig& config);

    // Reads and answers the datagrams waiting (ignoring them while `refusing`). true when
    // one of them asked for a restart.
    bool receive(Clock::time_point now, bool refusing);
    // Sends what is due, a datagram from each session in turn, until the socket would block
    // or a batch has gone (so the other links get their turn).
    void flush(Clock::time_point now);
    // flush() stopped with something due still unsent.
    bool behind() const { return behind_; }
    // The earliest time a queued reply becomes due, if later than `now`.
    std::optional<Clock::time_point> nextRelease(Clock::time_point now) const;
    // Forgets sessions nothing has come from for the idle time-out.
    void forgetIdle(Clock::time_point now);
    // Forgets every session and everything queued (a restart).
    void clear();

private:
    struct Session {
        explicit Session(OutputFaults& faults, Clock::time_point now) : out(Framing::Datagram, faults), lastHeard(now) {}
        ClientSession client;
        PendingOutput out;
        Clock::time_point lastHeard;
        bool ending = false;
        // The last answered request (command, reply id) and its reply, when it was small
        // enough to keep; a bulk reply is answered afresh on a retry, from the same log.
        std::optional<std::pair<std::uint16_t, std::uint16_t>> lastRequest;
        std::optional<TerminalResponse> lastReply;
        Clock::time_point lastReplyAt;
    };
    using Key = std::pair<std::uint32_t, std::uint16_t>;

    bool onDatagram(const sockaddr_in& from, protocol::ByteView bytes, Clock::time_point now);
    Session& open(const Key& key, Clock::time_point now);
    // Sends the next due datagram of `out`; false when the socket would block. `ends` tells
    // whether the session ended with it.
    bool sendNext(PendingOutput& out, Clock::time_point now, bool& sentOne, bool& ends);

    int fd_;
    SimulatedTerminal& terminal_;
    OutputFaults& faults_;
    const SimConfig& config_;
    std::map<Key, std::unique_ptr<Session>> sessions_;
    PendingOutput strangers_;
    std::uint64_t datagramsOut_ = 0;
    bool behind_ = false;
};
