/*
 * Keeps one flag for a locked terminal. begin sets it before the disable is sent, and release
 * sends the free and the enable, reopening the connection first when the session is no longer
 * usable. The flag clears only on a confirmed enable.
 */
#include "sdk/LogReadHold.h"

#include "sdk/TerminalFailure.h"
#include "sdk/protocol/Commands.h"

namespace cmd = protocol::cmd;

namespace {

// One request of the release; 0 or the error number it failed with.
std::int32_t quietRequest(TerminalSession& session, std::uint16_t command, const Deadline& whole)
{
    try {
        // Each request waits at most the goodbye time, cut short by the whole release's deadline.
        // Silence counts as a timeout.
        auto reply = session.tryExchange(command, {}, Deadline::earlier(whole, Deadline(session.timings().goodbye)));
        if (!reply)
            return sdkerror::Timeout;
        acceptedData(std::move(*reply));
        return 0;
    } catch (const TerminalFailure& failure) {
        return failure.code;
    }
}

} // namespace

void LogReadHold::begin(TerminalSession& session)
{
    held_ = true;
    session.request(cmd::DisableDevice);
}

std::int32_t LogReadHold::release(TerminalSession& session, const Deadline& whole)
{
    if (!held_)
        return 0;
    // On a dead session the free is skipped and counts as done.
    const std::int32_t freed = session.usable() ? quietRequest(session, cmd::FreeData, whole) : 0;
    // The staged log went with a lost connection, but the lock did not.
    const bool reopened = !session.usable();
    if (reopened) {
        try {
            session.reopen(Deadline::earlier(whole, Deadline(session.timings().goodbye)));
        } catch (const TerminalFailure& failure) {
            return failure.code;
        }
    }
    const std::int32_t enabled = quietRequest(session, cmd::EnableDevice, whole);
    // A failed enable keeps the hold, so a later release tries again.
    if (enabled == 0)
        held_ = false;
    // A session reopened only to unlock is ended again.
    if (reopened)
        session.end(whole);
    // The free's error number wins over the enable's.
    return freed != 0 ? freed : enabled;
}
