#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The numbers LastErrorCode() gives after a failed call. A refusal by the terminal gives
// the terminal's own reply code instead (2001 error, 2005 comm key required, 65535 unknown
// command).
namespace sdkerror {
inline constexpr std::int32_t NotConnected = -1;            // no session, or it has ended
inline constexpr std::int32_t TransportError = -2;          // send, receive or connection lost
inline constexpr std::int32_t Timeout = -3;                 // the terminal stopped answering
inline constexpr std::int32_t MalformedReply = -4;          // a reply that breaks the protocol
inline constexpr std::int32_t NoSuchSerialPort = -5;        // the COM port's device is missing
inline constexpr std::int32_t SerialPermissionDenied = -6;  // the COM port's device may not be opened
// A value the terminal cannot take: an address or port that is no IPv4 address or port, a
// baud rate the line cannot run at, a clock outside 2000-01-01 00:00:00 ..
// 2099-12-31 23:59:59 or with a field out of its range, a pick-list index without a value.
inline constexpr std::int32_t InvalidArgument = -7;
inline constexpr std::int32_t Cancelled = -8;               // cut short by cancel()
inline constexpr std::int32_t NotSupported = -100;          // not supported by this terminal
} // namespace sdkerror

// The terminal operations the window calls. Every call is synchronous, returns true on
// success, and never throws; after a failure LastErrorCode() gives one of the numbers above.
// A terminal that stops answering fails a call within 10 seconds; loading the attendance
// log is timed between packets, so a long transfer that keeps moving is not cut off, while
// one that trickles is: each packet must be whole within 5 seconds of its first byte, and
// the download must gain 1 KiB in every 10 seconds.
// machineNumber is the caller's current machine number. Texts are UTF-8.
// An "out" text is emptied first; an "in/out" text is left as it came when the call fails.
class TerminalSdk {
public:
    virtual ~TerminalSdk() = default;

    // Network connect: TCP first, UDP on the same port when TCP is refused or times out.
    // A new connect ends the previous session first.
    virtual bool ConnectNetwork(const std::string& address, int32_t port) = 0;
    // Serial connect on COM port comPort at baudRate: the device linked as "COM<n>" in the
    // directory the terminal layer was made with when that link exists, otherwise
    // /dev/ttyS<n-1>.
    virtual bool ConnectSerial(int32_t comPort, int32_t terminalNumber, int32_t baudRate) = 0;

    virtual bool LastErrorCode(int32_t& errorNumber) = 0;

    // Status items 1-12 (counts and capacities); item 6 is the attendance-record total.
    virtual bool GetDeviceStatus(int32_t machineNumber, int32_t item, int32_t& value) = 0;
    // Device settings 1-35.
    virtual bool ReadDeviceInfo(int32_t machineNumber, int32_t item, int32_t& value) = 0;
    virtual bool SetDeviceInfo(int32_t machineNumber, int32_t item, int32_t value) = 0;

    virtual bool ReadMacAddress(int32_t machineNumber, std::string& text) = 0;        // in/out
    virtual bool ReadFirmwareVersion(int32_t machineNumber, std::string& text) = 0;   // in/out
    virtual bool ReadSerialNumber(int32_t machineNumber, std::string& text) = 0;      // out
    virtual bool ReadTerminalType(int32_t machineNumber, std::string& text) = 0;      // out
    virtual bool ReadTerminalAddress(int32_t machineNumber, std::string& text) = 0;   // in/out
    virtual bool WriteTerminalAddress(int32_t machineNumber, const std::string& address) = 0;

    virtual bool ReadTerminalClock(int32_t machineNumber, int32_t& year, int32_t& month, int32_t& day,
                                   int32_t& hour, int32_t& minute, int32_t& second) = 0;
    virtual bool WriteTerminalClock(int32_t machineNumber, int32_t year, int32_t month, int32_t day,
                                    int32_t hour, int32_t minute, int32_t second) = 0;
    // Sets the terminal clock to this PC's local time.
    virtual bool SyncTerminalClock(int32_t machineNumber) = 0;

    virtual bool ClearAdmins(int32_t machineNumber) = 0;
    virtual bool ClearTerminalScreen() = 0;
    // Plays the terminal's voice prompt 0; value (a length in milliseconds elsewhere) is
    // ignored, since the terminals have no tone of a given length.
    virtual bool SoundBeep(int32_t value) = 0;
    // Accepts an answer, silence or a dropped connection as success; the session is over.
    virtual bool RestartTerminal(int32_t machineNumber) = 0;
    // The session is over afterwards.
    virtual bool PowerOffTerminal(int32_t machineNumber) = 0;

    // Attendance log: load it whole, then walk it record by record. The terminal's keypad and
    // sensor are locked only while the log downloads: the load unlocks them again whether it
    // succeeds or fails.
    virtual bool LoadAttendanceLog(int32_t machineNumber) = 0;
    // Gives the next record; false when no record is left (or none was loaded).
    // verifyMode, state and workCode are the record's first, second and third codes.
    virtual bool NextAttendanceRecord(int32_t machineNumber, std::string& enrollNumber,
                                      int32_t& verifyMode, int32_t& state,
                                      int32_t& year, int32_t& month, int32_t& day,
                                      int32_t& hour, int32_t& minute, int32_t& second,
                                      int32_t& workCode) = 0;
    // Drops the loaded log. Returns true; the terminal was already released by the load.
    virtual bool FinishLogRead(int32_t machineNumber) = 0;

    // Told while LoadAttendanceLog downloads the log: the bytes received so far and the
    // bytes expected in all (0 until the terminal has said). Called on the thread that runs
    // the call; an empty function stops the reports.
    using DownloadProgress = std::function<void(std::uint64_t received, std::uint64_t expected)>;
    virtual void setDownloadProgress(DownloadProgress progress) { (void)progress; }

    // For a program that is closing; safe from any thread. The call running now and every
    // later one fail with sdkerror::Cancelled within half a second, after releasing the
    // terminal (a held log read is freed and the terminal enabled again).
    virtual void cancel() {}
};

// Makes the terminal layer the window owns; COM port links are looked up in
// comLinkDirectory. Throws std::runtime_error when it cannot.
std::unique_ptr<TerminalSdk> makeTerminalSdk(const std::filesystem::path& comLinkDirectory);
