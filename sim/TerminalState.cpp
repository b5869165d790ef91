/*
 * Builds a terminal's default state and answers questions about it. Identity and options are
 * tables of name to text. findOption() looks a name up in options first, then in identity.
 * freeSizesOf() fills the free-sizes array from the stored counts and the actual number of
 * records.
 */
#include "sim/TerminalState.h"

#include <algorithm>

TerminalState defaultTerminalState(const std::string& ipAddress, protocol::RecordForm form)
{
    TerminalState state;
    // Starts with no records, stored in the form the caller asks for.
    state.records = AttendanceDataset(form);
    state.identity = {
        {"~SerialNumber", "YK5023170042"},
        {"~DeviceName", "YK-SIM"},
        {"~Platform", "YK100_TFT"},
        {"~OEMVendor", "Yoklama"},
        {"~ProductTime", "2015-04-28 10:00:00"},
        {"MAC", "02:00:00:12:A4:3C"},
        {"~PIN2Width", "9"},
        {"~IsOnlyRFMachine", "0"},
        {"~RFCardOn", "1"},
        {"FaceFunOn", "0"},
        {"FingerFunOn", "1"},
    };
    // Every value is text, numbers included; IPAddress comes from the caller.
    state.options = {
        {"IPAddress", ipAddress},
        {"DeviceID", "1"},       {"Language", "97"},     {"NewLng", "97"},          {"IdleMinute", "0"},
        {"LockOn", "5"},         {"AlarmAttLog", "99"},  {"AlarmOpLog", "99"},      {"AlarmReRec", "0"},
        {"RS232BaudRate", "115200"}, {"NetworkOn", "1"}, {"RS232On", "0"},          {"RS485On", "0"},
        {"VoiceOn", "1"},        {"MSpeed", "1"},        {"IdlePower", "88"},       {"AutoPowerOff", "255"},
        {"AutoPowerOn", "255"},  {"AutoPowerSuspend", "255"}, {"MThreshold", "35"}, {"EThreshold", "45"},
        {"VThreshold", "15"},    {"ShowScore", "0"},     {"UnlockPerson", "1"},     {"OnlyPINCard", "0"},
        {"HiSpeedNet", "8"},     {"MustEnroll", "0"},    {"TOState", "10"},         {"TOInput", "10"},
        {"TOMenu", "60"},        {"DtFmt", "0"},         {"Must1To1", "0"},         {"AntiPassbackOn", "0"},
        {"WorkCode", "0"},       {"TCPPort", "4370"},    {"UDPPort", "4370"},       {"SDKBuild", "0"},
    };
    // Adds AutoAlarm1 to AutoAlarm6 and AS1 to AS16.
    for (int i = 1; i <= 6; ++i)
        state.options["AutoAlarm" + std::to_string(i)] = "65535";
    for (int i = 1; i <= 16; ++i)
        state.options["AS" + std::to_string(i)] = "-1";
    return state;
}

const std::string* findOption(const TerminalState& state, const std::string& name)
{
    // Options are searched before identity, so a name found in both resolves to its option value.
    for (const auto* table : {&state.options, &state.identity}) {
        const auto found = table->find(name);
        if (found != table->end())
            return &found->second;
    }
    return nullptr;
}

protocol::FreeSizes freeSizesOf(const TerminalState& state)
{
    using namespace protocol;
    const DeviceCounts& c = state.counts;
    // The record count is capped at INT32_MAX so it fits the 32-bit field.
    const std::int32_t attendance = std::int32_t(std::min<std::size_t>(state.records.count(), INT32_MAX));
    // The capacity is raised to at least the record count, so the remaining attendance is never
    // negative. Example: capacity 100000 and 120000 records gives capacity 120000 and 0 remaining.
    const std::int32_t attendanceCapacity = std::max(c.attendanceCapacity, attendance);
    FreeSizes f{};
    f[FreeUsers] = c.users;
    f[FreeFingerprints] = c.fingerprints;
    f[FreeAttendanceRecords] = attendance;
    f[FreeOpLogRecords] = c.opLogRecords;
    f[FreeAdmins] = c.admins;
    f[FreePasswords] = c.passwords;
    f[FreeFingerprintCapacity] = c.fingerprintCapacity;
    f[FreeUserCapacity] = c.userCapacity;
    f[FreeAttendanceCapacity] = attendanceCapacity;
    f[FreeRemainingFingerprints] = c.fingerprintCapacity - c.fingerprints;
    f[FreeRemainingUsers] = c.userCapacity - c.users;
    f[FreeRemainingAttendance] = attendanceCapacity - attendance;
    f[FreeFaces] = c.faces;
    f[FreeFaceCapacity] = c.faceCapacity;
    return f;
}
