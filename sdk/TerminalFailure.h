#pragma once
#include <cstdint>

// Error numbers that LastErrorCode() reports (see TerminalSdk.h); a refusal by the terminal
// reports the terminal's own reply code instead.
namespace sdkerror {
inline constexpr std::int32_t NotConnected = -1;
inline constexpr std::int32_t TransportError = -2;
inline constexpr std::int32_t Timeout = -3;
inline constexpr std::int32_t MalformedReply = -4;
inline constexpr std::int32_t NoSuchSerialPort = -5;
inline constexpr std::int32_t SerialPermissionDenied = -6;
inline constexpr std::int32_t InvalidArgument = -7;
inline constexpr std::int32_t NotSupported = -100;
} // namespace sdkerror

// Ends one terminal operation early; ProtocolSdk catches it at its boundary and keeps the
// number for LastErrorCode(). It never leaves the terminal layer.
struct TerminalFailure {
    std::int32_t code;
};
