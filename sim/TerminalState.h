#pragma once
#include "sim/AttendanceDataset.h"
#include "sdk/protocol/FreeSizes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Counters the terminal reports in its free sizes; the attendance count is the dataset's.
struct DeviceCounts {
    std::int32_t users = 25;
    std::int32_t admins = 2;
    std::int32_t fingerprints = 41;
    std::int32_t passwords = 3;
    std::int32_t opLogRecords = 117;
    std::int32_t faces = 0;
    std::int32_t userCapacity = 3000;
    std::int32_t fingerprintCapacity = 3000;
    std::int32_t attendanceCapacity = 100000;
    std::int32_t faceCapacity = 0;
};

// Keys of state-file records beyond the ones the terminal knows, by record index: kept so
// the file is written back as it was loaded.
using RecordExtras = std::map<std::size_t, nlohmann::json>;

// Everything the simulated terminal knows and keeps across runs (in the state file).
struct TerminalState {
    std::string firmwareVersion = "Ver 6.81  Apr 28 2015";
    std::map<std::string, std::string> identity;  // factory items: read only
    std::map<std::string, std::string> options;   // settings: read and write
    DeviceCounts counts;
    std::int64_t clockOffsetSeconds = 0;  // terminal clock = host local time + this
    bool enabled = true;  // false while a client holds keypad, sensor and display locked
    AttendanceDataset records{protocol::RecordForm::Tft40};
    nlohmann::json commands = nlohmann::json::array();  // what clients made it do, in order
    // The loaded file's keys this program does not know (at the top and among "counts").
    nlohmann::json unknownKeys = nlohmann::json::object();
    std::shared_ptr<const RecordExtras> recordExtras = std::make_shared<RecordExtras>();
};

// A fresh colour-screen terminal of our own make ("YK-SIM") reporting `ipAddress`, with no
// records.
TerminalState defaultTerminalState(const std::string& ipAddress, protocol::RecordForm form);

// The option's value, looked up in settings then identity; nullptr when unknown.
const std::string* findOption(const TerminalState& state, const std::string& name);

// Remaining capacity = capacity - count; the attendance capacity grows to hold the log.
protocol::FreeSizes freeSizesOf(const TerminalState& state);
