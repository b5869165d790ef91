#pragma once
#include <cstdint>

#include "sdk/TerminalSdk.h"

// Ends one terminal operation early; ProtocolSdk catches it at its boundary and keeps the
// number for LastErrorCode(). It never leaves the terminal layer.
struct TerminalFailure {
    std::int32_t code;
};
