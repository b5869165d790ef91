#pragma once
#include "sim/TerminalResponse.h"
#include "sim/TerminalState.h"
#include "sdk/protocol/Packet.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

// One client's session: a TCP connection, a UDP peer (address and port) or the serial line.
struct ClientSession {
    std::uint16_t id = 0;  // 0 until CONNECT
    bool authorised = false;
    bool tableStaged = false;  // between CMD_DATA_WRRQ and CMD_FREE_DATA
    bool poweredOffHere = false;
};

enum class LinkKind { Stream, Datagram };

struct TerminalBehaviour {
    std::uint32_t commKey = 0;
    std::optional<std::uint16_t> silentTo;
    std::size_t inlineDataLimit = 1024;  // staged tables up to this size are answered at once
    bool legacyLogOnly = false;          // refuse CMD_DATA_WRRQ: the log is read with CMD_ATTLOG_RRQ only
};

// The terminal's answers to requests, as a real unit gives them, without any I/O.
// Every change to the state is followed by `persist`.
class SimulatedTerminal {
public:
    SimulatedTerminal(TerminalState& state, TerminalBehaviour behaviour, std::function<void()> persist);

    TerminalResponse handle(ClientSession& session, const protocol::Packet& request, LinkKind link);

    using Clock = std::chrono::steady_clock;
    // When a CMD_DISABLEDEVICE with a timeout runs out, if one is pending.
    std::optional<Clock::time_point> autoEnableAt() const { return autoEnableAt_; }
    // Enables the terminal again once that time has come.
    void enableWhenDue(Clock::time_point now);

private:
    TerminalResponse answer(ClientSession& session, const protocol::Packet& request, LinkKind link);
    TerminalResponse readRange(ClientSession& session, const protocol::Packet& request, LinkKind link);
    bool keyed() const { return behaviour_.commKey != 0; }
    void record(nlohmann::json command);
    void setEnabled(bool enabled, std::optional<Clock::time_point> autoEnableAt);

    TerminalState& state_;
    TerminalBehaviour behaviour_;
    std::function<void()> persist_;
    std::mt19937 sessionIds_;
    bool poweredOff_ = false;
    std::optional<Clock::time_point> autoEnableAt_;
};
