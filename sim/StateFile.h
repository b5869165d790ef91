#pragma once
#include "sim/TerminalState.h"

#include <memory>
#include <optional>
#include <string>

// The state file: JSON with "firmwareVersion", "identity", "options", "counts",
// "clockOffsetSeconds", "enabled", "commands" (what clients made the terminal do) and
// "records" ({"user", "verify", "state", "time": "YYYY-MM-DD HH:MM:SS", "workcode"}).
// It is the terminal's truth: whatever it holds is served and written back exactly, keys
// this program does not know included, or refused at start.

// Fills `state` (which holds the defaults) from `json`; keys that are missing keep their
// default. Records are added to the ones `state` already has. Throws std::runtime_error
// naming the key, or the record and field, when the file holds anything the terminal
// cannot keep exactly: a wrong type, a number outside its range, a record value the
// record form has no room for.
void applyStateJson(TerminalState& state, const nlohmann::json& json);

// Reads and applies the file. false with `error` set when it cannot be read or is refused.
bool readStateFile(const std::string& path, TerminalState& state, std::string& error);

// What a save writes, taken on the serving thread and written on another: the records
// are shared, not copied (they are the bulk of the file and rarely change).
struct StateSnapshot {
    nlohmann::json document;  // every key but "records"
    AttendanceDataset records{protocol::RecordForm::Tft40};
    std::shared_ptr<const RecordExtras> recordExtras;
};
StateSnapshot snapshotOf(const TerminalState& state);

// The "records" array as it appears in the file: one record per line.
std::string recordsJsonText(const AttendanceDataset& records, const RecordExtras& extras);
// The whole file: the document with `recordsText` as its last key.
std::string stateFileText(const nlohmann::json& document, const std::string& recordsText);

// "YYYY-MM-DD HH:MM:SS"
std::string formatDeviceTime(std::uint32_t deviceTime);
// nullopt unless `text` is exactly what formatDeviceTime gives for a time in 2000-2099.
std::optional<std::uint32_t> parseDeviceTime(const std::string& text);
