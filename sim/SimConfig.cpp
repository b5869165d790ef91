/*
 * Turns the simulator's argument list into a SimConfig. Flags set booleans, and valued options go
 * through setters that parse and range-check the following argument. Only after every argument is
 * read are the derived fields filled in: link choice, record form, durations and the silent
 * command. Parsing stops at the first bad argument and leaves a one-line message in `error`.
 */
#include "sim/SimConfig.h"

#include <arpa/inet.h>
#include <charconv>
#include <functional>
#include <map>

const char* const SimUsage =
    "usage: yoklama-sim [--host 127.0.0.1] [--port 4370] [--tcp-only | --udp-only]\n"
    "                   [--serial-link PATH] [--state FILE] [--records N] [--seed S]\n"
    "                   [--record-form 40|16|8] [--legacy-log] [--restart-seconds N]\n"
    "                   [--comm-key K] [--idle-seconds N]\n"
    "                   [--delay-ms N] [--drop-udp-every N] [--close-after-bulk-bytes N]\n"
    "                   [--corrupt-checksum-every N] [--silent-to CMD] [--help]\n"
    "--port 0 picks a free port, the same for TCP and UDP.\n"
    "--records N generates N records for a new terminal; an existing --state file keeps its own.\n"
    "--legacy-log serves the log only through CMD_ATTLOG_RRQ, as older firmware does.\n"
    "--idle-seconds N closes a client after N seconds without traffic (default 300).\n"
    "The state file is written moments after each change; SIGUSR1 writes it at once and\n"
    "prints \"saved\", SIGTERM and SIGINT write it and end the simulator.\n";

namespace {

// Accepts only a whole string of decimal digits not above max: "70000" for a u16 port with max
// 65535 fails, as do "", "12a" and "-1", because from_chars takes no sign for an unsigned type. On
// failure `value` is left as it was.
template <typename T>
bool parseNumber(const std::string& text, T& value, T max)
{
    std::uint64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed > std::uint64_t(max))
        return false;
    value = T(parsed);
    return true;
}

} // namespace

std::optional<SimConfig> parseSimArguments(const std::vector<std::string>& args, std::string& error)
{
    SimConfig config;
    bool tcpOnly = false;
    bool udpOnly = false;

    using Setter = std::function<bool(const std::string&)>;
    // Builds a setter for a u64 field bounded only by the type itself; the field is captured by
    // reference and lives in config, which outlives the map.
    auto count = [](std::uint64_t& field) {
        return Setter([&field](const std::string& v) { return parseNumber<std::uint64_t>(v, field, UINT64_MAX); });
    };
    // Durations and the record form are parsed into plain numbers here and converted once every
    // argument has been accepted.
    std::uint64_t delayMs = 0;
    std::uint64_t restartSeconds = 5;
    // Starts from the struct's default, so an absent --idle-seconds keeps 300.
    std::uint64_t idleSeconds = std::uint64_t(config.idleTimeout.count());
    std::uint64_t form = 40;
    std::uint16_t silent = 0;
    // Kept apart from `silent` so that --silent-to 0 still sets silentTo.
    bool silentGiven = false;
    const std::map<std::string, Setter> valued = {
        {"--host", [&](const std::string& v) {
             in_addr address{};
             // Stored even when invalid; the parse then fails and the whole config is discarded.
             config.host = v;
             return inet_pton(AF_INET, v.c_str(), &address) == 1;
         }},
        {"--port", [&](const std::string& v) { return parseNumber<std::uint16_t>(v, config.port, 65535); }},
        {"--serial-link", [&](const std::string& v) { config.serialLinkPath = v; return !v.empty(); }},
        {"--state", [&](const std::string& v) { config.statePath = v; return !v.empty(); }},
        {"--records", count(config.generatedRecords)},
        {"--seed", [&](const std::string& v) { return parseNumber<std::uint32_t>(v, config.seed, UINT32_MAX); }},
        {"--record-form", [&](const std::string& v) {
             // The max of 40 bounds the number first; then only the three record sizes pass, so 32
             // fails.
             return parseNumber<std::uint64_t>(v, form, 40) && (form == 40 || form == 16 || form == 8);
         }},
        {"--restart-seconds", [&](const std::string& v) { return parseNumber<std::uint64_t>(v, restartSeconds, 86400); }},
        {"--comm-key", [&](const std::string& v) { return parseNumber<std::uint32_t>(v, config.commKey, UINT32_MAX); }},
        {"--idle-seconds", [&](const std::string& v) {
             // Zero is refused as well as more than a day, so a timeout of zero cannot be given.
             return parseNumber<std::uint64_t>(v, idleSeconds, 86400) && idleSeconds > 0;
         }},
        {"--delay-ms", [&](const std::string& v) { return parseNumber<std::uint64_t>(v, delayMs, 3600000); }},
        {"--drop-udp-every", count(config.dropUdpEvery)},
        {"--close-after-bulk-bytes", count(config.closeAfterBulkBytes)},
        {"--corrupt-checksum-every", count(config.corruptChecksumEvery)},
        {"--silent-to", [&](const std::string& v) {
             silentGiven = true;
             return parseNumber<std::uint16_t>(v, silent, 65535);
         }},
    };
    const std::map<std::string, bool*> flags = {
        {"--tcp-only", &tcpOnly},
        {"--udp-only", &udpOnly},
        {"--legacy-log", &config.legacyLog},
        {"--help", &config.help},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags take no value; repeating one is harmless.
        if (const auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        const auto setter = valued.find(arg);
        if (setter == valued.end()) {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is consumed whatever it looks like: in "--host --port" the host setter
        // gets "--port" and fails. A repeated option simply overwrites the earlier value.
        if (!setter->second(args[++i])) {
            error = "bad value for " + arg + ": " + args[i];
            return std::nullopt;
        }
    }
    if (tcpOnly && udpOnly) {
        error = "--tcp-only and --udp-only exclude each other";
        return std::nullopt;
    }
    // With neither flag both links are on; the check above keeps at least one of them on.
    config.tcp = !udpOnly;
    config.udp = !tcpOnly;
    config.recordForm = protocol::RecordForm(form);
    config.restartRefusal = std::chrono::seconds(restartSeconds);
    config.idleTimeout = std::chrono::seconds(idleSeconds);
    config.replyDelay = std::chrono::milliseconds(delayMs);
    if (silentGiven)
        config.silentTo = silent;
    return config;
}
