#pragma once
#include "sim/AttendanceDataset.h"
#include "sdk/protocol/FreeSizes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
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

// Everything the simulated terminal knows and keeps across runs (in the state file).
struct TerminalState {
    std::string firmwareVersion = "Ver 6.81  Apr 28 2015";
    std::map<std::string, std::string> identity;  // factory items: read only
    std::map<std::string, std::string> options;   // settings: read and write
    DeviceCounts counts;
    std::int64_t clockOffsetSeconds = 0;  // terminal clock = host local time + this
    AttendanceDataset records{protocol::RecordForm::Tft40};
    nlohmann::json commands = nlohmann::json::array();  // what clients made it do, in order
};

// A fresh colour-screen terminal of our own make ("YK-SIM") reporting `ipAddress`, with no
// records.
TerminalState defaultTerminalState(const std::string& ipAddress, protocol::RecordForm form);

// The option's value, looked up in settings then identity; nullptr when unknown.
const std::string* findOption(const TerminalState& state, const std::string& name);

// Remaining capacity = capacity - count; the attendance capacity grows to hold the log.
protocol::FreeSizes freeSizesOf(const TerminalState& state);
