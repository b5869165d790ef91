#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sdk/LoadedAttendanceLog.h"
#include "sdk/LogReadHold.h"
#include "sdk/TerminalSdk.h"
#include "sdk/TerminalSession.h"
#include "sdk/transport/WaitInterrupt.h"

// The terminal layer over the terminals' own protocol (terminal-protocol.md): TCP, UDP or
// a serial line, one session at a time. The machine number is not needed on the wire: a
// session talks to exactly one terminal.
//
// Serial ports: COM port n is the device linked as "COM<n>" in the COM link directory when
// that link exists (COM3 -> /dev/ttyUSB0), otherwise /dev/ttyS<n-1>. Packets travel with
// the same length prefix as on TCP, 8N1 at the given rate; the terminal number is not
// needed by that framing.
class ProtocolSdk final : public TerminalSdk {
public:
    // An empty comLinkDirectory looks up no links: COM port n is /dev/ttyS<n-1>.
    explicit ProtocolSdk(std::filesystem::path comLinkDirectory, const SessionTimings& timings = {});
    // Ends the session politely, within the timings' goodbye time per request.
    ~ProtocolSdk() override;

    bool ConnectNetwork(const std::string& address, int32_t port) override;
    bool ConnectSerial(int32_t comPort, int32_t terminalNumber, int32_t baudRate) override;
    bool LastErrorCode(int32_t& errorNumber) override;

    bool GetDeviceStatus(int32_t machineNumber, int32_t item, int32_t& value) override;
    bool ReadDeviceInfo(int32_t machineNumber, int32_t item, int32_t& value) override;
    bool SetDeviceInfo(int32_t machineNumber, int32_t item, int32_t value) override;

    bool ReadMacAddress(int32_t machineNumber, std::string& text) override;
    bool ReadFirmwareVersion(int32_t machineNumber, std::string& text) override;
    bool ReadSerialNumber(int32_t machineNumber, std::string& text) override;
    bool ReadTerminalType(int32_t machineNumber, std::string& text) override;
    bool ReadTerminalAddress(int32_t machineNumber, std::string& text) override;
    bool WriteTerminalAddress(int32_t machineNumber, const std::string& address) override;

    bool ReadTerminalClock(int32_t machineNumber, int32_t& year, int32_t& month, int32_t& day,
                           int32_t& hour, int32_t& minute, int32_t& second) override;
    bool WriteTerminalClock(int32_t machineNumber, int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, int32_t second) override;
    bool SyncTerminalClock(int32_t machineNumber) override;

    bool ClearAdmins(int32_t machineNumber) override;
    bool ClearTerminalScreen() override;
    bool SoundBeep(int32_t value) override;
    bool RestartTerminal(int32_t machineNumber) override;
    bool PowerOffTerminal(int32_t machineNumber) override;

    bool LoadAttendanceLog(int32_t machineNumber) override;
    bool NextAttendanceRecord(int32_t machineNumber, std::string& enrollNumber,
                              int32_t& verifyMode, int32_t& state,
                              int32_t& year, int32_t& month, int32_t& day,
                              int32_t& hour, int32_t& minute, int32_t& second,
                              int32_t& workCode) override;
    bool FinishLogRead(int32_t machineNumber) override;

    void setDownloadProgress(DownloadProgress progress) override { progress_ = std::move(progress); }
    // Every wait for the terminal ends at once; a held terminal is then released, which
    // takes two answers from it and at most the goodbye time.
    void cancel() override;

private:
    // Runs one operation on the open session and turns a failure into LastErrorCode.
    template <class Operation> bool run(Operation&& operation);
    // Ends the current session, then opens and connects the one `open` makes.
    template <class Open> bool connect(Open&& open);
    // Releases a held terminal, keeps `code` for LastErrorCode and gives false.
    bool fail(std::int32_t code);
    // Releases a held terminal and says goodbye, all within `whole`.
    void endSession(const Deadline& whole);
    std::string readOption(TerminalSession& session, const char* name);
    void writeOption(TerminalSession& session, const char* name, const std::string& value);
    void writeClock(TerminalSession& session, int year, int month, int day, int hour, int minute, int second);

    std::filesystem::path comLinkDirectory_;
    SessionTimings timings_;
    WaitInterrupt interrupt_;  // outlives the session's transports, which wait on it
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<TerminalSession> session_;
    std::string networkAddress_;  // empty on a serial session
    LogReadHold hold_;
    std::optional<LoadedAttendanceLog> log_;
    DownloadProgress progress_;
    int32_t lastError_ = 0;
};
