#pragma once
#include "sim/TerminalState.h"

#include <optional>
#include <string>

// The state file: JSON with "identity", "options", "counts", "clockOffsetSeconds",
// "enabled", "records" ({"user", "verify", "state", "time": "YYYY-MM-DD HH:MM:SS", "workcode"}) and
// "commands" (what clients made the terminal do).

nlohmann::json stateToJson(const TerminalState& state);
// Fills `state` (which holds the defaults) from `json`; keys that are missing keep their
// default. Records are added to the ones `state` already has. Throws
// nlohmann::json::exception or std::runtime_error on a malformed file.
void applyStateJson(TerminalState& state, const nlohmann::json& json);

// Reads and applies the file. false with `error` set when it cannot be read or parsed.
bool readStateFile(const std::string& path, TerminalState& state, std::string& error);
// Writes the whole state to a temporary file beside `path` and renames it over, so the
// file is never seen half-written.
bool writeStateFile(const std::string& path, const TerminalState& state, std::string& error);

// "YYYY-MM-DD HH:MM:SS"
std::string formatDeviceTime(std::uint32_t deviceTime);
std::optional<std::uint32_t> parseDeviceTime(const std::string& text);
