#include "sim/StateFile.h"

#include "sdk/protocol/DeviceTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

using nlohmann::json;

namespace {

// Names of the counters in the file, with their fields.
const std::pair<const char*, std::int32_t DeviceCounts::*> kCountFields[] = {
    {"users", &DeviceCounts::users},
    {"admins", &DeviceCounts::admins},
    {"fingerprints", &DeviceCounts::fingerprints},
    {"passwords", &DeviceCounts::passwords},
    {"opLogRecords", &DeviceCounts::opLogRecords},
    {"faces", &DeviceCounts::faces},
    {"userCapacity", &DeviceCounts::userCapacity},
    {"fingerprintCapacity", &DeviceCounts::fingerprintCapacity},
    {"attendanceCapacity", &DeviceCounts::attendanceCapacity},
    {"faceCapacity", &DeviceCounts::faceCapacity},
};

} // namespace

std::string formatDeviceTime(std::uint32_t deviceTime)
{
    const protocol::DeviceDateTime t = protocol::decodeDeviceTime(deviceTime);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<std::uint32_t> parseDeviceTime(const std::string& text)
{
    protocol::DeviceDateTime t;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail)
        != 6)
        return std::nullopt;
    return protocol::encodeDeviceTime(t);
}

json stateToJson(const TerminalState& state)
{
    json counts = json::object();
    for (const auto& [name, field] : kCountFields)
        counts[name] = state.counts.*field;
    json records = json::array();
    for (std::size_t i = 0; i < state.records.count(); ++i) {
        const protocol::AttendanceRecord r = state.records.record(i);
        records.push_back({{"user", r.userId},
                           {"verify", r.verify},
                           {"state", r.state},
                           {"time", formatDeviceTime(r.time)},
                           {"workcode", r.workCode}});
    }
    return {
        {"firmwareVersion", state.firmwareVersion},
        {"identity", state.identity},
        {"options", state.options},
        {"counts", counts},
        {"clockOffsetSeconds", state.clockOffsetSeconds},
        {"enabled", state.enabled},
        {"records", records},
        {"commands", state.commands},
    };
}

void applyStateJson(TerminalState& state, const json& file)
{
    if (!file.is_object())
        throw std::runtime_error("the state file does not hold a JSON object");
    if (file.contains("firmwareVersion"))
        state.firmwareVersion = file.at("firmwareVersion").get<std::string>();
    for (const char* table : {"identity", "options"}) {
        if (!file.contains(table))
            continue;
        auto& target = std::string(table) == "identity" ? state.identity : state.options;
        for (const auto& [name, value] : file.at(table).items())
            target[name] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    if (file.contains("counts"))
        for (const auto& [name, field] : kCountFields)
            if (file.at("counts").contains(name))
                state.counts.*field = file.at("counts").at(name).get<std::int32_t>();
    if (file.contains("clockOffsetSeconds"))
        state.clockOffsetSeconds = file.at("clockOffsetSeconds").get<std::int64_t>();
    if (file.contains("enabled"))
        state.enabled = file.at("enabled").get<bool>();
    if (file.contains("records")) {
        for (const json& r : file.at("records")) {
            const std::string timeText = r.at("time").get<std::string>();
            const auto time = parseDeviceTime(timeText);
            if (!time)
                throw std::runtime_error("record time \"" + timeText + "\" is not YYYY-MM-DD HH:MM:SS in 2000-2099");
            protocol::AttendanceRecord record;
            record.userId = r.at("user").get<std::string>();
            record.uid = std::uint16_t(state.records.count() % 65535 + 1);
            record.verify = r.value("verify", std::uint8_t(0));
            record.state = r.value("state", std::uint8_t(0));
            record.workCode = r.value("workcode", std::uint32_t(0));
            record.time = *time;
            state.records.add(record);
        }
    }
    if (file.contains("commands"))
        state.commands = file.at("commands");
}

bool readStateFile(const std::string& path, TerminalState& state, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    try {
        applyStateJson(state, json::parse(in));
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

bool writeStateFile(const std::string& path, const TerminalState& state, std::string& error)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << stateToJson(state).dump(2) << '\n';
        out.flush();
        if (!out) {
            error = temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
