/*
 * Implements the terminal layer over one session at a time. connect opens a TCP, UDP or serial
 * session, and every later call goes through run, which checks cancellation and the session, gives
 * the call a fresh operation deadline and turns a TerminalFailure into false with lastError_. fail
 * and endSession both release hold_, so a terminal locked for a log read is unlocked on every
 * failure and goodbye. A log read locks the terminal, downloads the table, unlocks it and keeps
 * the bytes in log_, which NextAttendanceRecord walks one record at a time.
 */
#include "sdk/ProtocolSdk.h"

#include <charconv>
#include <ctime>
#include <new>

#include "sdk/DeviceItems.h"
#include "sdk/LegacyLogRead.h"
#include "sdk/StagedTableRead.h"
#include "sdk/TerminalFailure.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/DeviceTime.h"
#include "sdk/protocol/FreeSizes.h"
#include "sdk/protocol/OptionText.h"
#include "sdk/transport/Ipv4Endpoint.h"
#include "sdk/transport/SerialTransport.h"
#include "sdk/transport/TcpTransport.h"
#include "sdk/transport/UdpTransport.h"

namespace cmd = protocol::cmd;

namespace {

// Wraps the transport in a packet channel and a session with these timings. Nothing is opened
// here.
std::unique_ptr<TerminalSession> sessionOver(std::unique_ptr<Transport> transport, const SessionTimings& timings)
{
    return std::make_unique<TerminalSession>(std::make_unique<PacketChannel>(std::move(transport)), timings);
}

std::int32_t parseOptionInteger(const std::string& text)
{
    std::int32_t value = 0;
    // Accepts only text that is wholly a decimal int32: "12" gives 12, while "12a", "", " 12" or a
    // value past the int32 range throw MalformedReply.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw TerminalFailure{sdkerror::MalformedReply};
    return value;
}

protocol::Bytes u32Data(std::uint32_t value)
{
    protocol::Bytes data;
    protocol::appendU32(data, value);
    return data;
}

// The out parameters of a clock read and of a record's time.
void splitTime(const protocol::DeviceDateTime& time, std::int32_t& year, std::int32_t& month, std::int32_t& day,
               std::int32_t& hour, std::int32_t& minute, std::int32_t& second)
{
    year = time.year;
    month = time.month;
    day = time.day;
    hour = time.hour;
    minute = time.minute;
    second = time.second;
}

} // namespace

ProtocolSdk::ProtocolSdk(std::filesystem::path comLinkDirectory, const SessionTimings& timings)
    : comLinkDirectory_(std::move(comLinkDirectory)), timings_(timings)
{
}

ProtocolSdk::~ProtocolSdk()
{
    interrupt_.lower();  // a cancelled layer still says goodbye
    // No overall deadline is set, so each goodbye step is bounded only by its own time.
    endSession(Deadline::never());
}

void ProtocolSdk::cancel()
{
    // The flag is set before the interrupt is raised, so a wait that wakes finds the call
    // cancelled. It is never cleared, so every later call fails with Cancelled.
    cancelled_ = true;
    interrupt_.raise();
}

template <class Operation>
bool ProtocolSdk::run(Operation&& operation)
{
    try {
        // The checks run in order: cancellation first, then a usable session, and only then does
        // the call's own deadline start.
        if (cancelled_)
            throw TerminalFailure{sdkerror::Cancelled};
        if (!session_ || !session_->usable())
            throw TerminalFailure{sdkerror::NotConnected};
        session_->beginOperation(Deadline(timings_.operation));
        operation(*session_);
        return true;
    } catch (const TerminalFailure& failure) {
        // The operation's out parameters may already be partly written when it fails.
        return fail(failure.code);
    } catch (const std::bad_alloc&) {
        // Only a downloaded log can be large; failing to hold it fails the download.
        log_.reset();
        return fail(sdkerror::TransportError);
    }
}

bool ProtocolSdk::fail(std::int32_t code)
{
    // However a call ended, it leaves no terminal locked; a silent terminal costs the call
    // one goodbye time more. A cancelled call talks to the terminal only for that.
    if (cancelled_) {
        // Lowering the interrupt lets the release below wait for the terminal again. Whatever
        // failed, the call reports Cancelled.
        interrupt_.lower();
        code = sdkerror::Cancelled;
    }
    if (session_)
        hold_.release(*session_, Deadline(timings_.goodbye));
    lastError_ = code;
    return false;
}

template <class Open>
bool ProtocolSdk::connect(Open&& open)
{
    if (cancelled_)
        return fail(sdkerror::Cancelled);
    // One budget for the goodbye to the old session, however dead it is, and the new connect.
    const Deadline operation(timings_.operation);
    // The old session's goodbye gets at most the goodbye time and never passes the operation
    // deadline. The new connect gets only what is left of that same deadline.
    endSession(Deadline::earlier(operation, Deadline(timings_.goodbye)));
    try {
        std::unique_ptr<TerminalSession> session = open(operation);
        session->beginOperation(operation);
        session->connect();
        // session_ is set only after the connect succeeds. On a failure it stays empty, since
        // endSession has already reset it.
        session_ = std::move(session);
        return true;
    } catch (const TerminalFailure& failure) {
        return fail(failure.code);
    }
}

void ProtocolSdk::endSession(const Deadline& whole)
{
    // The log goes first. forget runs even without a session, so no hold outlives it. The address
    // is cleared so that ReadTerminalAddress cannot fall back to an old one.
    log_.reset();
    if (session_) {
        hold_.release(*session_, whole);
        session_->end(whole);
    }
    hold_.forget();
    session_.reset();
    networkAddress_.clear();
}

bool ProtocolSdk::ConnectNetwork(const std::string& address, int32_t port)
{
    const bool connected = connect([&](const Deadline& operation) {
        const auto endpoint = parseIpv4Endpoint(address, port);
        if (!endpoint)
            throw TerminalFailure{sdkerror::InvalidArgument};
        auto tcp = sessionOver(std::make_unique<TcpTransport>(*endpoint, &interrupt_), timings_);
        // TCP gets at most the connect time, within the operation deadline.
        const auto status = tcp->open(Deadline::earlier(operation, Deadline(timings_.connect)));
        if (status == TransportStatus::Ok)
            return tcp;
        // Older terminals only listen on UDP.
        if (status != TransportStatus::Refused && status != TransportStatus::Timeout)
            throw TerminalFailure{errorNumberOf(status)};
        auto udp = sessionOver(std::make_unique<UdpTransport>(*endpoint, &interrupt_), timings_);
        // UDP gets whatever remains of the operation deadline, with no connect limit of its own.
        if (const auto udpStatus = udp->open(operation); udpStatus != TransportStatus::Ok)
            throw TerminalFailure{errorNumberOf(udpStatus)};
        return udp;
    });
    // The address is kept only on success, for ReadTerminalAddress's fallback.
    if (connected)
        networkAddress_ = address;
    return connected;
}

bool ProtocolSdk::ConnectSerial(int32_t comPort, int32_t, int32_t baudRate)
{
    return connect([&](const Deadline& operation) {
        // Maps the port number to a device path through the COM link directory. A port with no
        // path fails before any transport is made.
        const auto path = serialPortPath(comPort, comLinkDirectory_);
        if (!path)
            throw TerminalFailure{sdkerror::NoSuchSerialPort};
        auto serial = sessionOver(std::make_unique<SerialTransport>(*path, baudRate, &interrupt_), timings_);
        if (const auto status = serial->open(operation); status != TransportStatus::Ok)
            throw TerminalFailure{errorNumberOf(status)};
        return serial;
    });
}

bool ProtocolSdk::LastErrorCode(int32_t& errorNumber)
{
    errorNumber = lastError_;
    return true;
}

bool ProtocolSdk::GetDeviceStatus(int32_t, int32_t item, int32_t& value)
{
    return run([&](TerminalSession& session) {
        // An item with no free-sizes field fails with NotSupported before anything is sent.
        // Otherwise one CMD_GET_FREE_SIZES reply gives the value.
        const auto field = freeSizesFieldOfStatusItem(item);
        if (!field)
            throw TerminalFailure{sdkerror::NotSupported};
        const auto found = protocol::freeSizesField(session.request(cmd::GetFreeSizes), *field);
        if (!found)
            throw TerminalFailure{sdkerror::MalformedReply};
        value = *found;
    });
}

std::string ProtocolSdk::readOption(TerminalSession& session, const char* name)
{
    // Sends the encoded name and keeps only the value of the pair that comes back. A reply that
    // parses as no pair is MalformedReply.
    auto pair = protocol::parseOptionPair(session.request(cmd::OptionsRrq, protocol::encodeOptionName(name)));
    if (!pair)
        throw TerminalFailure{sdkerror::MalformedReply};
    return std::move(pair->value);
}

void ProtocolSdk::writeOption(TerminalSession& session, const char* name, const std::string& value)
{
    // When the write throws, no refresh is sent. The refresh is sent only after a written value.
    session.request(cmd::OptionsWrq, protocol::encodeOptionPair(name, value));
    session.request(cmd::RefreshOption);
}

bool ProtocolSdk::ReadDeviceInfo(int32_t, int32_t item, int32_t& value)
{
    return run([&](TerminalSession& session) {
        const auto setting = deviceSetting(item);
        // Items outside 1-35 and settings the terminals don't report both give NotSupported. Fixed
        // settings answer with no request at all.
        if (!setting || setting->kind == DeviceSetting::Kind::Missing)
            throw TerminalFailure{sdkerror::NotSupported};
        if (setting->kind == DeviceSetting::Kind::Fixed) {
            value = setting->fixedValue;
            return;
        }
        // The option's text must be a whole int32. A known pick-list code is then turned back into
        // its list position, and any other value passes through unchanged.
        value = settingValue(*setting, parseOptionInteger(readOption(session, setting->option)));
    });
}

bool ProtocolSdk::SetDeviceInfo(int32_t, int32_t item, int32_t value)
{
    return run([&](TerminalSession& session) {
        const auto setting = deviceSetting(item);
        // Fixed settings fail here too, as they cannot be written.
        if (!setting || setting->kind != DeviceSetting::Kind::Option)
            throw TerminalFailure{sdkerror::NotSupported};
        const auto stored = storedValue(*setting, value);
        // A pick-list position with no code fails with the setting's own error number before
        // anything is sent.
        if (!stored)
            throw TerminalFailure{setting->uncodedWriteError};
        writeOption(session, setting->option, std::to_string(*stored));
    });
}

bool ProtocolSdk::ReadMacAddress(int32_t, std::string& text)
{
    return run([&](TerminalSession& session) { text = readOption(session, "MAC"); });
}

bool ProtocolSdk::ReadFirmwareVersion(int32_t, std::string& text)
{
    return run([&](TerminalSession& session) { text = protocol::parseOptionName(session.request(cmd::GetVersion)); });
}

bool ProtocolSdk::ReadSerialNumber(int32_t, std::string& text)
{
    // Cleared first so that a failed call leaves no old text behind.
    text.clear();
    return run([&](TerminalSession& session) { text = readOption(session, "~SerialNumber"); });
}

bool ProtocolSdk::ReadTerminalType(int32_t, std::string& text)
{
    text.clear();
    return run([&](TerminalSession& session) { text = readOption(session, "~DeviceName"); });
}

bool ProtocolSdk::ReadTerminalAddress(int32_t, std::string& text)
{
    return run([&](TerminalSession& session) {
        try {
            text = readOption(session, "IPAddress");
        } catch (const TerminalFailure& failure) {
            // Not every terminal names its address as an option; over the network the
            // address it was reached at is the answer.
            if (failure.code != cmd::AckError || networkAddress_.empty())
                throw;
            text = networkAddress_;
        }
    });
}

bool ProtocolSdk::WriteTerminalAddress(int32_t, const std::string& address)
{
    return run([&](TerminalSession& session) {
        // A terminal given a broken address is out of reach until someone walks up to it.
        const auto endpoint = parseIpv4Endpoint(address, 1);
        if (!endpoint)
            throw TerminalFailure{sdkerror::InvalidArgument};
        char text[16];
        const auto bytes = reinterpret_cast<const unsigned char*>(&endpoint->sin_addr);
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
        writeOption(session, "IPAddress", text);
    });
}

bool ProtocolSdk::ReadTerminalClock(int32_t, int32_t& year, int32_t& month, int32_t& day,
                                    int32_t& hour, int32_t& minute, int32_t& second)
{
    return run([&](TerminalSession& session) {
        const auto data = session.request(cmd::GetTime);
        // Fewer than four bytes cannot hold a clock value. Any bytes after the first four are
        // ignored.
        if (data.size() < 4)
            throw TerminalFailure{sdkerror::MalformedReply};
        splitTime(protocol::decodeDeviceTime(protocol::readU32(data, 0)), year, month, day, hour, minute, second);
    });
}

void ProtocolSdk::writeClock(TerminalSession& session, int year, int month, int day, int hour, int minute, int second)
{
    // The terminals count 31-day months from 2000 to 2099; anything else cannot be sent.
    const auto value = protocol::encodeDeviceTime({year, month, day, hour, minute, second});
    if (!value)
        throw TerminalFailure{sdkerror::InvalidArgument};
    // The set is followed by a data refresh. If the set throws, no refresh is sent.
    session.request(cmd::SetTime, u32Data(*value));
    session.request(cmd::RefreshData);
}

bool ProtocolSdk::WriteTerminalClock(int32_t, int32_t year, int32_t month, int32_t day,
                                     int32_t hour, int32_t minute, int32_t second)
{
    return run([&](TerminalSession& session) { writeClock(session, year, month, day, hour, minute, second); });
}

bool ProtocolSdk::SyncTerminalClock(int32_t)
{
    return run([&](TerminalSession& session) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from 0, so tm_year 100 with tm_mon 0 gives year
        // 2000, month 1.
        writeClock(session, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   std::min(local.tm_sec, 59));  // a leap second has no encoding
    });
}

bool ProtocolSdk::ClearAdmins(int32_t)
{
    return run([&](TerminalSession& session) {
        // The clear is followed by a data refresh, sent only when the clear succeeded.
        session.request(cmd::ClearAdmin);
        session.request(cmd::RefreshData);
    });
}

bool ProtocolSdk::ClearTerminalScreen()
{
    return run([&](TerminalSession& session) { session.request(cmd::ClearLcd); });
}

bool ProtocolSdk::SoundBeep(int32_t)
{
    // The terminals have no tone of a given length; voice prompt 0 is their audible signal.
    return run([&](TerminalSession& session) { session.request(cmd::TestVoice, u32Data(0)); });
}

bool ProtocolSdk::RestartTerminal(int32_t)
{
    return run([&](TerminalSession& session) {
        // Terminals restart without a word; an answer, silence or a dropped connection
        // all mean the command was taken.
        std::optional<protocol::Packet> reply;
        try {
            reply = session.tryExchange(cmd::Restart, {}, Deadline(timings_.goodbye));
        } catch (const TerminalFailure& failure) {
            // Only a transport error counts as the dropped connection. Any other failure, such as
            // a refusal, still fails the call.
            if (failure.code != sdkerror::TransportError)
                throw;
        }
        if (reply)
            acceptedData(std::move(*reply));
        // The restart takes the lock and the staged log with it. Forgetting the hold keeps later
        // releases from trying to unlock it.
        hold_.forget();
        log_.reset();
        session.close();
    });
}

bool ProtocolSdk::PowerOffTerminal(int32_t)
{
    return run([&](TerminalSession& session) {
        // Unlike a restart, a power-off needs an answer before the hold is forgotten and the
        // session ends.
        session.request(cmd::PowerOff);
        hold_.forget();
        log_.reset();
        session.end();
    });
}

bool ProtocolSdk::LoadAttendanceLog(int32_t)
{
    // The previous log is dropped even when this call then fails before it starts.
    log_.reset();
    return run([&](TerminalSession& session) {
        // The hold starts before anything else is asked, so any failure after this point, the
        // count read included, goes through fail and unlocks the terminal.
        hold_.begin(session);
        // The free sizes' record count fixes the record form and checks the log; it is read
        // with the terminal locked, so no record comes between it and the log. Without it
        // the form is found from the records.
        std::optional<std::int64_t> count;
        try {
            count = protocol::freeSizesField(session.request(cmd::GetFreeSizes), protocol::FreeAttendanceRecords);
        } catch (const TerminalFailure& failure) {
            // Negative codes stop the read. Any other error code just leaves the count empty, and
            // the record form is then found from the records.
            if (failure.code < 0)
                throw;
        }
        DownloadWatch watch(timings_.progressWindow, progress_);
        auto table = readStagedTable(session, protocol::attendanceSelector(), watch);
        // When the staged read gives nothing, the legacy read runs with the same watch, so
        // progress and the stall deadline carry on.
        if (!table)
            table = readLegacyLog(session, watch);
        // The log is in memory: the terminal goes back to its users at once.
        hold_.release(session, Deadline::never());
        // The table is checked only after the release, so a malformed log still leaves the
        // terminal unlocked.
        log_ = LoadedAttendanceLog::fromTable(std::move(*table), count);
        if (!log_)
            throw TerminalFailure{sdkerror::MalformedReply};
    });
}

bool ProtocolSdk::NextAttendanceRecord(int32_t, std::string& enrollNumber, int32_t& verifyMode, int32_t& state,
                                       int32_t& year, int32_t& month, int32_t& day,
                                       int32_t& hour, int32_t& minute, int32_t& second, int32_t& workCode)
{
    enrollNumber.clear();
    // Talks to no terminal. Only cancellation goes through fail, while a missing log or the end of
    // it gives false and leaves lastError_ as it was.
    if (cancelled_)
        return fail(sdkerror::Cancelled);
    if (!log_)
        return false;
    auto record = log_->next();
    if (!record)
        return false;
    splitTime(protocol::decodeDeviceTime(record->time), year, month, day, hour, minute, second);
    enrollNumber = std::move(record->userId);
    verifyMode = record->verify;
    state = record->state;
    // The work code is narrowed to int32 for the out parameter.
    workCode = std::int32_t(record->workCode);
    return true;
}

bool ProtocolSdk::FinishLogRead(int32_t)
{
    // The terminal was released when its log was loaded; a release that found no answer
    // then is tried once more.
    log_.reset();
    if (cancelled_)
        return fail(sdkerror::Cancelled);
    if (session_)
        hold_.release(*session_, Deadline::never());
    return true;
}
