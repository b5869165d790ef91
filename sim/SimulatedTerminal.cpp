/*
 * Answers protocol requests as a terminal would, producing TerminalResponse values for the caller
 * to send; no I/O happens here. handle first applies a due auto-enable and the silent and
 * powered-off rules. answer then checks the session (CONNECT, then AUTH when a comm key is set)
 * before dispatching on the command. State changes go into the shared TerminalState and are
 * followed by the persist callback, directly or via record and setEnabled. Log reads either inline
 * the whole dataset or stage it for ranged reads, which readRange serves as PREPARE_DATA, a
 * DataRun and a final ACK_OK.
 */
#include "sim/SimulatedTerminal.h"

#include "sim/StateFile.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/DeviceTime.h"
#include "sdk/protocol/OptionText.h"

#include <algorithm>
#include <ctime>

using namespace protocol;
using Then = TerminalResponse::Then;

namespace {

// Largest CMD_DATA body on a datagram link, and in the legacy read on any link.
constexpr std::size_t DatagramDataLimit = 1024;

// Every reply carries the session's id and echoes the request's reply id so the client can match
// it.
Packet replyTo(const ClientSession& session, const Packet& request, std::uint16_t code, Bytes data = {})
{
    return Packet{code, session.id, request.replyId, std::move(data)};
}

TerminalResponse single(Packet packet, Then then = Then::Stay)
{
    TerminalResponse response;
    response.parts.push_back(std::move(packet));
    response.then = then;
    return response;
}

// CMD_PREPARE_DATA, then `size` bytes of the log from `offset` in CMD_DATA packets of at
// most `chunk` bytes.
TerminalResponse bulkReply(const ClientSession& session, const Packet& request, const AttendanceDataset& log,
                           std::size_t offset, std::size_t size, std::size_t chunk)
{
    TerminalResponse response;
    response.bulk = true;
    response.parts.push_back(replyTo(session, request, cmd::PrepareData, encodePrepareData(std::uint32_t(size))));
    // The data goes out as a DataRun built from log.shared(), the slice bounds and the chunk size,
    // after the PREPARE_DATA announcing `size`.
    response.parts.push_back(DataRun{session.id, request.replyId, log.shared(), offset, size, chunk});
    return response;
}

// Option texts go into the state file, which is JSON: text it cannot hold is refused.
bool storableText(const std::string& text)
{
    // nlohmann::json's dump throws on text that is not valid UTF-8, which is what this probe
    // catches.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::optional<std::uint32_t> terminalClock(std::int64_t offsetSeconds)
{
    // Terminal time is host time shifted by the stored offset, broken down in the host's local
    // zone; nullopt when that conversion fails.
    const std::time_t at = std::time(nullptr) + offsetSeconds;
    std::tm local{};
    if (!localtime_r(&at, &local))
        return std::nullopt;
    return encodeDeviceTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec});
}

std::optional<std::int64_t> offsetForClock(std::uint32_t deviceTime)
{
    const DeviceDateTime t = decodeDeviceTime(deviceTime);
    if (!isEncodable(t))
        return std::nullopt;
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // tm_isdst -1 lets mktime decide whether daylight saving applies to the requested moment.
    local.tm_isdst = -1;
    const std::time_t wanted = std::mktime(&local);
    if (wanted == std::time_t(-1))
        return std::nullopt;
    // The offset is measured against the host clock now, so a later GetTime returns the set time
    // advanced by the seconds that have passed.
    return std::int64_t(wanted) - std::int64_t(std::time(nullptr));
}

std::string hexText(ByteView bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        // High nibble first: byte 0x3A gives "3A".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace

// Session ids come from a Mersenne Twister seeded from random_device, so they differ between runs.
SimulatedTerminal::SimulatedTerminal(TerminalState& state, TerminalBehaviour behaviour, std::function<void()> persist)
    : state_(state), behaviour_(behaviour), persist_(std::move(persist)), sessionIds_(std::random_device{}())
{
}

void SimulatedTerminal::record(nlohmann::json command)
{
    state_.commands.push_back(std::move(command));
    persist_();
}

void SimulatedTerminal::setEnabled(bool enabled, std::optional<Clock::time_point> autoEnableAt)
{
    state_.enabled = enabled;
    autoEnableAt_ = autoEnableAt;
    persist_();
}

void SimulatedTerminal::enableWhenDue(Clock::time_point now)
{
    // Acts only on a pending time that has passed; setEnabled then clears it and persists.
    if (autoEnableAt_ && *autoEnableAt_ <= now)
        setEnabled(true, std::nullopt);
}

TerminalResponse SimulatedTerminal::handle(ClientSession& session, const Packet& request, LinkKind link)
{
    // Applied before any reply, so a request arriving after the timeout already sees the terminal
    // enabled.
    enableWhenDue(Clock::now());
    // A listed command gets a response without parts, checked even before the power-off and
    // session rules.
    if (behaviour_.silentTo && request.command == *behaviour_.silentTo)
        return {};
    if (poweredOff_) {
        // Switched off: only the goodbye of the session that switched it off is answered.
        if (session.poweredOffHere && request.command == cmd::Exit)
            return single(replyTo(session, request, cmd::AckOk), Then::EndSession);
        return {};
    }
    return answer(session, request, link);
}

TerminalResponse SimulatedTerminal::answer(ClientSession& session, const Packet& request, LinkKind link)
{
    // CONNECT draws session ids until one is nonzero, since 0 means no session and the truncated
    // random value can be 0.
    if (request.command == cmd::Connect) {
        // A repeated CONNECT keeps the session id.
        while (session.id == 0)
            session.id = std::uint16_t(sessionIds_());
        // With a comm key set, an unauthorised session is told so at CONNECT and must send AUTH
        // next.
        return single(replyTo(session, request, keyed() && !session.authorised ? cmd::AckUnauth : cmd::AckOk));
    }
    // Nothing but CONNECT is taken outside a session, as on terminals: a stray datagram can
    // neither switch the terminal off nor draw its log.
    if (session.id == 0)
        return single(replyTo(session, request, cmd::AckUnauth));
    // AUTH compares the first four payload bytes as a u32 with the key; a short payload or a wrong
    // key also revokes an earlier authorisation.
    if (request.command == cmd::Auth) {
        // The scrambling real terminals apply to the key is unknown; this simulator takes
        // the key as a plain u32.
        session.authorised = request.data.size() >= 4 && readU32(request.data, 0) == behaviour_.commKey;
        return single(replyTo(session, request, session.authorised ? cmd::AckOk : cmd::AckUnauth));
    }
    if (keyed() && !session.authorised)
        return single(replyTo(session, request, cmd::AckUnauth));

    switch (request.command) {
    case cmd::Exit:
        return single(replyTo(session, request, cmd::AckOk), Then::EndSession);
    case cmd::EnableDevice:
        setEnabled(true, std::nullopt);
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::DisableDevice: {
        // An optional u32 asks to enable again by itself after that many seconds.
        const std::uint32_t seconds = request.data.size() >= 4 ? readU32(request.data, 0) : 0;
        // A payload shorter than four bytes or a zero count disables with no timer.
        setEnabled(false, seconds ? std::optional(Clock::now() + std::chrono::seconds(seconds)) : std::nullopt);
        return single(replyTo(session, request, cmd::AckOk));
    }
    case cmd::RefreshData:
    case cmd::RefreshOption:
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::Restart:
        // Rebooting unlocks the keypad: the terminal comes back enabled.
        state_.enabled = true;
        autoEnableAt_.reset();
        record({{"command", "restart"}});
        // No reply packets and not bulk; Then::Restart is the only signal returned.
        return {{}, false, Then::Restart};
    case cmd::PowerOff:
        // poweredOff_ is not cleared anywhere in this class, so from here on handle answers only
        // this session's Exit.
        poweredOff_ = true;
        session.poweredOffHere = true;
        record({{"command", "power off"}});
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::ClearLcd:
        record({{"command", "clear display"}});
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::ClearAdmin:
        // Only the administrator count changes; the user count stays.
        state_.counts.admins = 0;
        record({{"command", "clear administrators"}});
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::TestVoice: {
        // The payload is read as a little-endian number of up to four bytes: {0x05, 0x01} gives
        // index 261, and an empty payload gives index 0.
        if (request.data.size() > 4)
            return single(replyTo(session, request, cmd::AckError));
        std::uint32_t index = 0;
        for (std::size_t i = 0; i < request.data.size(); ++i)
            index |= std::uint32_t(request.data[i]) << (8 * i);
        record({{"command", "voice"}, {"data", hexText(request.data)}, {"index", index}});
        return single(replyTo(session, request, cmd::AckOk));
    }
    case cmd::GetVersion:
        return single(replyTo(session, request, cmd::AckOk, encodeOptionName(state_.firmwareVersion)));
    case cmd::OptionsRrq: {
        const std::string name = parseOptionName(request.data);
        const std::string* value = findOption(state_, name);
        // Unknown option names get ACK_ERROR rather than an empty value.
        if (!value)
            return single(replyTo(session, request, cmd::AckError));
        return single(replyTo(session, request, cmd::AckOk, encodeOptionPair(name, *value)));
    }
    case cmd::OptionsWrq: {
        const auto pair = parseOptionPair(request.data);
        // Factory items and names the terminal does not know are refused.
        if (!pair || !state_.options.count(pair->name) || !storableText(pair->value))
            return single(replyTo(session, request, cmd::AckError));
        state_.options[pair->name] = pair->value;
        record({{"command", "set option"}, {"option", pair->name + "=" + pair->value}});
        return single(replyTo(session, request, cmd::AckOk));
    }
    case cmd::GetFreeSizes:
        return single(replyTo(session, request, cmd::AckOk, encodeFreeSizes(freeSizesOf(state_))));
    case cmd::GetTime: {
        const auto now = terminalClock(state_.clockOffsetSeconds);
        if (!now)
            return single(replyTo(session, request, cmd::AckError));
        Bytes data;
        appendU32(data, *now);
        return single(replyTo(session, request, cmd::AckOk, std::move(data)));
    }
    case cmd::SetTime: {
        // Only a valid, encodable time changes the offset; a short payload or an impossible date
        // is refused with ACK_ERROR.
        const auto offset = request.data.size() >= 4 ? offsetForClock(readU32(request.data, 0)) : std::nullopt;
        if (!offset)
            return single(replyTo(session, request, cmd::AckError));
        state_.clockOffsetSeconds = *offset;
        record({{"command", "set time"}, {"time", formatDeviceTime(readU32(request.data, 0))}});
        return single(replyTo(session, request, cmd::AckOk));
    }
    case cmd::DataWrrq: {
        const auto selector = parseTableSelector(request.data);
        // Older firmware has no buffered read: its log is read only with CMD_ATTLOG_RRQ.
        if (behaviour_.legacyLogOnly || !selector || selector->readCommand != cmd::AttLogRrq)
            return single(replyTo(session, request, cmd::AckError));
        const ByteView dataset = state_.records.bytes();
        // A log of up to inlineDataLimit bytes (1024 by default) comes back at once in one
        // CMD_DATA. A larger one is staged and only its size is sent; the client then fetches it
        // with CMD_DATA_RDY ranges and releases it with CMD_FREE_DATA.
        if (dataset.size() <= behaviour_.inlineDataLimit) {
            TerminalResponse response = single(replyTo(session, request, cmd::Data, Bytes(dataset.begin(), dataset.end())));
            response.bulk = true;
            return response;
        }
        session.tableStaged = true;
        return single(replyTo(session, request, cmd::AckOk, encodeDataStat(std::uint32_t(dataset.size()))));
    }
    case cmd::DataRdy:
        return readRange(session, request, link);
    case cmd::FreeData:
        session.tableStaged = false;
        return single(replyTo(session, request, cmd::AckOk));
    case cmd::AttLogRrq:
        // The legacy read ends with its last CMD_DATA: no ACK_OK follows.
        return bulkReply(session, request, state_.records, 0, state_.records.bytes().size(), DatagramDataLimit);
    default:
        return single(replyTo(session, request, cmd::AckUnknown));
    }
}

TerminalResponse SimulatedTerminal::readRange(ClientSession& session, const Packet& request, LinkKind link)
{
    const auto range = parseReadRange(request.data);
    const ByteView dataset = state_.records.bytes();
    // Written as size > total - offset so that offset + size cannot overflow: with 100 bytes,
    // offset 90 and size 20 fail because 20 > 10.
    if (!session.tableStaged || !range || range->offset > dataset.size()
        || range->size > dataset.size() - range->offset)
        return single(replyTo(session, request, cmd::AckError));
    // Datagram links cut the range into 1024-byte packets. Stream links send it as one chunk, at
    // least 1 so an empty range still has a usable chunk size.
    const std::size_t chunk = link == LinkKind::Datagram ? DatagramDataLimit : std::max<std::size_t>(range->size, 1);
    TerminalResponse response = bulkReply(session, request, state_.records, range->offset, range->size, chunk);
    // Unlike the legacy read, a ranged read ends with ACK_OK after its data.
    response.parts.push_back(replyTo(session, request, cmd::AckOk));
    return response;
}
