/*
 * Loads the simulator's JSON state file into a TerminalState and writes it back out.
 * applyStateJson validates each known top-level key and merges it into the state, refusing bad
 * values with a runtime_error that names the place. Keys it does not know are kept in unknownKeys
 * so they survive a rewrite. For writing, snapshotOf captures the document without records, plus
 * the records and their extra fields. recordsJsonText and stateFileText then splice the records in
 * as the last key, one record per line.
 */
#include "sim/StateFile.h"

#include "sdk/protocol/DeviceTime.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

using nlohmann::json;

namespace {

// Names of the counters in the file, with their fields.
const std::pair<const char*, std::int32_t DeviceCounts::*> CountFields[] = {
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

// Keys outside these lists are not lost: they are kept as unknown keys or record extras and
// written back.
const char* const TopLevelKeys[] = {"firmwareVersion", "identity", "options", "counts", "clockOffsetSeconds",
                                     "enabled", "records", "commands"};
const char* const RecordKeys[] = {"user", "verify", "state", "time", "workcode"};

// The terminal clock is host time plus the offset; its calendar spans only 2000-2099, so a
// century either way is every offset that can mean something, and host time plus it never
// overflows.
constexpr std::int64_t MaxClockOffsetSeconds = 4'000'000'000;

[[noreturn]] void refuse(const std::string& what)
{
    throw std::runtime_error(what);
}

template <typename Names>
bool isOneOf(const std::string& key, const Names& names)
{
    for (const char* name : names)
        if (key == name)
            return true;
    return false;
}

// The value as a whole number within [min, max]; a float counts when it is one exactly.
std::int64_t wholeNumber(const json& value, const std::string& where, std::int64_t min, std::int64_t max)
{
    std::optional<std::int64_t> number;
    // An unsigned value above INT64_MAX leaves number empty and is refused below.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
            number = std::int64_t(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // Checked before the cast: a double outside the int64 range has no conversion.
        const double d = value.get<double>();
        // 9.2e18 lies just under INT64_MAX: 3.0 passes as 3, while 3.5, NaN or 1e19 are refused.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            number = std::int64_t(d);
    }
    if (!number || *number < min || *number > max)
        refuse(where + ": " + value.dump() + " is not a whole number from " + std::to_string(min) + " to "
               + std::to_string(max));
    return *number;
}

const std::string& text(const json& value, const std::string& where)
{
    if (!value.is_string())
        refuse(where + ": " + value.dump() + " is not text");
    // A reference into `value`, valid only while that JSON document lives.
    return value.get_ref<const std::string&>();
}

const json& object(const json& value, const std::string& where)
{
    if (!value.is_object())
        refuse(where + " is not a JSON object");
    return value;
}

void applyTextTable(std::map<std::string, std::string>& table, const json& values, const std::string& where)
{
    // Merges into the table: names the file gives overwrite, other names stay.
    for (const auto& [name, value] : object(values, where).items())
        table[name] = text(value, where + "." + name);
}

void applyCounts(TerminalState& state, const json& counts)
{
    for (const auto& [name, value] : object(counts, "counts").items()) {
        bool known = false;
        for (const auto& [countName, field] : CountFields) {
            if (name == countName) {
                // Counters must lie in 0..INT32_MAX, so a negative count is refused.
                state.counts.*field = std::int32_t(wholeNumber(value, "counts." + name, 0, INT32_MAX));
                known = true;
            }
        }
        // Unknown counter names are kept so that snapshotOf writes them back.
        if (!known)
            state.unknownKeys["counts"][name] = value;
    }
}

// The record as the file gives it; refused when the record form cannot hold it exactly.
protocol::AttendanceRecord loadRecord(const json& r, std::size_t index, protocol::RecordForm form, RecordExtras& extras)
{
    const std::string where = "record " + std::to_string(index + 1);
    object(r, where);
    for (const char* required : {"user", "time"})
        if (!r.contains(required))
            refuse(where + ": \"" + required + "\" is missing");
    protocol::AttendanceRecord record;
    // uid runs from 1 to 65535 and wraps: index 0 gives 1, index 65534 gives 65535, and index
    // 65535 gives 1 again.
    record.uid = std::uint16_t(index % 65535 + 1);
    record.userId = text(r.at("user"), where + " user");
    const std::string& timeText = text(r.at("time"), where + " time");
    const auto time = parseDeviceTime(timeText);
    if (!time)
        refuse(where + " time: \"" + timeText + "\" is not YYYY-MM-DD HH:MM:SS in 2000-2099");
    record.time = *time;
    // verify, state and workcode default to 0 when absent; the time must already be in the padded
    // form that formatDeviceTime writes.
    record.verify = std::uint8_t(wholeNumber(r.value("verify", json(0)), where + " verify", 0, 255));
    record.state = std::uint8_t(wholeNumber(r.value("state", json(0)), where + " state", 0, 255));
    record.workCode = std::uint32_t(wholeNumber(r.value("workcode", json(0)), where + " workcode", 0, UINT32_MAX));

    // What the record form cannot hold comes back changed from a round trip.
    protocol::Bytes encoded;
    protocol::appendRecord(encoded, record, form);
    // Decoding reads back the one record just encoded, at offset 0.
    const protocol::AttendanceRecord back = *protocol::decodeRecord(encoded, form, 0);
    const std::string formName = "the " + std::to_string(recordSize(form)) + "-byte record form";
    if (back.userId != record.userId)
        refuse(where + " user: " + formName + " cannot hold the user id \"" + record.userId + "\"");
    if (back.workCode != record.workCode)
        refuse(where + " workcode: " + formName + " cannot hold work code " + std::to_string(record.workCode));

    json unknown = json::object();
    // Keys beyond the five known ones are stored under the record's index and merged back when the
    // records are written.
    for (const auto& [key, value] : r.items())
        if (!isOneOf(key, RecordKeys))
            unknown[key] = value;
    if (!unknown.empty())
        extras[index] = std::move(unknown);
    return record;
}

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
    // The trailing %c makes sscanf return 7 when anything follows the seconds, so "2024-03-05
    // 08:07:09x" is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail)
        != 6)
        return std::nullopt;
    const auto time = protocol::encodeDeviceTime(t);
    // "2024-3-5 8:07:09" would come back as "2024-03-05 08:07:09".
    if (!time || formatDeviceTime(*time) != text)
        return std::nullopt;
    return time;
}

void applyStateJson(TerminalState& state, const json& file)
{
    if (!file.is_object())
        refuse("the state file does not hold a JSON object");
    // Unknown top-level keys are kept whole. Known ones are checked below and applied only when
    // present, so an absent key leaves the state as it was.
    for (const auto& [key, value] : file.items())
        if (!isOneOf(key, TopLevelKeys))
            state.unknownKeys[key] = value;
    if (file.contains("firmwareVersion"))
        state.firmwareVersion = text(file.at("firmwareVersion"), "firmwareVersion");
    if (file.contains("identity"))
        applyTextTable(state.identity, file.at("identity"), "identity");
    if (file.contains("options"))
        applyTextTable(state.options, file.at("options"), "options");
    if (file.contains("counts"))
        applyCounts(state, file.at("counts"));
    if (file.contains("clockOffsetSeconds"))
        state.clockOffsetSeconds = wholeNumber(file.at("clockOffsetSeconds"), "clockOffsetSeconds",
                                               -MaxClockOffsetSeconds, MaxClockOffsetSeconds);
    if (file.contains("enabled")) {
        if (!file.at("enabled").is_boolean())
            refuse("enabled: " + file.at("enabled").dump() + " is not true or false");
        state.enabled = file.at("enabled").get<bool>();
    }
    if (file.contains("records")) {
        const json& records = file.at("records");
        if (!records.is_array())
            refuse("records is not a JSON array");
        // The extras are built in a copy and installed after the loop, so a snapshot already
        // holding the old shared map does not see them.
        auto extras = std::make_shared<RecordExtras>(*state.recordExtras);
        state.records.reserve(state.records.count() + records.size());
        // Records are appended after those already in the state; their indices, and so their uid
        // and extras keys, continue from the current count.
        for (const json& r : records)
            state.records.add(loadRecord(r, state.records.count(), state.records.form(), *extras));
        state.recordExtras = std::move(extras);
    }
    if (file.contains("commands")) {
        if (!file.at("commands").is_array())
            refuse("commands is not a JSON array");
        // The command list is replaced as a whole, not appended to.
        state.commands = file.at("commands");
    }
}

bool readStateFile(const std::string& path, TerminalState& state, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        // errno from the failed open gives the reason, such as a missing file.
        error = path + ": " + std::strerror(errno);
        return false;
    }
    try {
        // Syntax errors from json::parse and refusals from applyStateJson end up here, with the
        // path in front.
        applyStateJson(state, json::parse(in));
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

StateSnapshot snapshotOf(const TerminalState& state)
{
    // Unknown counters come first, and the known ones are written over them.
    json counts = state.unknownKeys.value("counts", json::object());
    for (const auto& [name, field] : CountFields)
        counts[name] = state.counts.*field;
    // Starting from unknownKeys keeps unrecognised keys, and the known ones replace any copies.
    // Records are left out and returned beside the document.
    json document = state.unknownKeys;
    document.update({
        {"firmwareVersion", state.firmwareVersion},
        {"identity", state.identity},
        {"options", state.options},
        {"counts", counts},
        {"clockOffsetSeconds", state.clockOffsetSeconds},
        {"enabled", state.enabled},
        {"commands", state.commands},
    });
    return {std::move(document), state.records, state.recordExtras};
}

std::string recordsJsonText(const AttendanceDataset& records, const RecordExtras& extras)
{
    std::string out = "[";
    for (std::size_t i = 0; i < records.count(); ++i) {
        const protocol::AttendanceRecord r = records.record(i);
        const auto extra = extras.find(i);
        // Extra fields first, then the known fields overwrite any of the same name.
        json record = extra == extras.end() ? json::object() : extra->second;
        record.update({{"user", r.userId},
                       {"verify", r.verify},
                       {"state", r.state},
                       {"time", formatDeviceTime(r.time)},
                       {"workcode", r.workCode}});
        // The four-space indent and the closing "  ]" line up with dump(2) at the top level; no
        // records gives "[]".
        out += i == 0 ? "\n    " : ",\n    ";
        out += record.dump();
    }
    out += records.count() == 0 ? "]" : "\n  ]";
    return out;
}

std::string stateFileText(const json& document, const std::string& recordsText)
{
    std::string text = document.dump(2);
    // dump(2) of a non-empty object ends in "\n}": the records go in as its last key.
    text.resize(text.size() - 2);
    text += ",\n  \"records\": " + recordsText + "\n}\n";
    return text;
}
