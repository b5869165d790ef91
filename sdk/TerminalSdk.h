#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The terminal operations the window calls. Every call is synchronous, returns true on
// success, and never throws; after a failure LastErrorCode() tells what went wrong:
//   -1 not connected, -2 transport error (send, receive or connection lost),
//   -3 timeout, -4 malformed reply, -5 no such serial port, -6 permission denied on the
//   serial port, -7 a value the terminal cannot take (an address or port that is no IPv4
//   address or port, a baud rate the line cannot run at, a clock outside
//   2000-01-01 00:00:00 .. 2099-12-31 23:59:59 or with a field out of its range, a
//   baud-rate pick-list index outside 0-6), -100 not supported by this terminal,
//   otherwise the terminal's own reply code (2001 error, 2005 comm key required,
//   65535 unknown command).
// A terminal that stops answering fails a call within 10 seconds; loading the attendance
// log is timed between packets, so a long transfer that keeps moving is not cut off.
// machineNumber is the caller's current machine number. Texts are UTF-8.
// An "out" text is emptied first; an "in/out" text is left as it came when the call fails.
class TerminalSdk {
public:
    virtual ~TerminalSdk() = default;

    // Network connect: TCP first, UDP on the same port when TCP is refused or times out.
    // A new connect ends the previous session first.
    virtual bool ConnectNetwork(const std::string& address, int32_t port) = 0;
    // Serial connect on COM port comPort (see design notes in ProtocolSdk) at baudRate.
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

    // Attendance log: load it whole, walk it record by record, then release it once.
    virtual bool LoadAttendanceLog(int32_t machineNumber) = 0;
    // Gives the next record; false when no record is left (or none was loaded).
    // verifyMode, state and workCode are the record's first, second and third codes.
    virtual bool NextAttendanceRecord(int32_t machineNumber, std::string& enrollNumber,
                                      int32_t& verifyMode, int32_t& state,
                                      int32_t& year, int32_t& month, int32_t& day,
                                      int32_t& hour, int32_t& minute, int32_t& second,
                                      int32_t& workCode) = 0;
    virtual bool FinishLogRead(int32_t machineNumber) = 0;
};

// Makes the terminal layer the window owns. Throws std::runtime_error when it cannot.
std::unique_ptr<TerminalSdk> makeTerminalSdk();
