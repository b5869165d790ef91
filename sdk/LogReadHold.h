#pragma once
#include <cstdint>

#include "sdk/TerminalSession.h"

// The terminal held for a log read: its keypad and sensor locked (CMD_DISABLEDEVICE) and its
// log staged for this session. Every path that starts or ends a read goes through here, so
// none of them leaves the terminal locked.
class LogReadHold {
public:
    // Locks the terminal. Held from before the request leaves: a lock whose answer was lost
    // is still released.
    void begin(TerminalSession& session);
    // CMD_FREE_DATA, then CMD_ENABLEDEVICE even when the free failed; each within the
    // goodbye time and all within `whole`. When the connection is gone, a short session of
    // its own (connect, enable, exit) unlocks the terminal. Held until the terminal confirms
    // the enable. Never throws; gives 0, or the error number of the first step that failed.
    std::int32_t release(TerminalSession& session, const Deadline& whole);
    // The terminal let go by itself: it restarted or switched off.
    void forget() { held_ = false; }
    bool held() const { return held_; }

private:
    bool held_ = false;
};
