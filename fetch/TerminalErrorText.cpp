/*
 * Turns a terminal error number into "error N (meaning)" text, covering both the terminal layer's
 * own codes and the terminal's refusal codes.
 */
#include "fetch/TerminalErrorText.h"

#include "sdk/TerminalSdk.h"
#include "sdk/protocol/Commands.h"

namespace {

const char* meaningOf(std::int32_t errorNumber)
{
    switch (errorNumber) {
    case sdkerror::NotConnected: return "not connected";
    case sdkerror::TransportError: return "transport error";
    case sdkerror::Timeout: return "timeout";
    case sdkerror::MalformedReply: return "malformed reply";
    case sdkerror::NoSuchSerialPort: return "no such serial port";
    case sdkerror::SerialPermissionDenied: return "permission denied on the serial port";
    case sdkerror::InvalidArgument: return "a value the terminal cannot take";
    case sdkerror::Cancelled: return "cancelled";
    case sdkerror::NotSupported: return "not supported by this terminal";
    case protocol::cmd::AckError: return "refused by the terminal";
    case protocol::cmd::AckUnauth: return "comm key required";
    case protocol::cmd::AckUnknown: return "unknown command";
    // Unlisted positive numbers are treated as terminal refusals; zero and unlisted negatives read
    // as unknown.
    default: return errorNumber > 0 ? "refused by the terminal" : "unknown error";
    }
}

}   // namespace

std::string terminalErrorText(std::int32_t errorNumber)
{
    // The number is always shown, so an unlisted code can still be looked up.
    return "error " + std::to_string(errorNumber) + " (" + meaningOf(errorNumber) + ")";
}
