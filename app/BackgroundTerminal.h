#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sdk/TerminalSdk.h"

class QAbstractEventDispatcher;

// The window's terminal layer. Each call runs on a thread of its own while the caller waits
// for it with its event loop running, so the window repaints, moves and ticks its clock
// while a terminal works, and a handler still makes its calls one after another and finds
// their results where it always did. One call runs at a time, in the order asked.
//
// Walking a loaded log (NextAttendanceRecord) and LastErrorCode touch no terminal: they run
// on the caller's thread at the cost of a plain call. Calls come from one thread, the one
// that made this object.
class BackgroundTerminal final : public TerminalSdk {
public:
    // Told true before a call starts waiting and false once it has ended, on the caller's
    // thread; a call made while another waits does not tell again.
    using BusyChanged = std::function<void(bool busy)>;

    BackgroundTerminal(std::unique_ptr<TerminalSdk> terminal, BusyChanged busyChanged);
    // Lets the last call end, then ends the terminal layer (which ends its session).
    ~BackgroundTerminal() override;
    BackgroundTerminal(const BackgroundTerminal&) = delete;
    BackgroundTerminal& operator=(const BackgroundTerminal&) = delete;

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

    // Reports reach the caller's thread while it waits: the latest one every few tenths of
    // a second, and the last one before the load returns.
    void setDownloadProgress(DownloadProgress progress) override;
    // Safe from any thread; passed straight to the terminal layer.
    void cancel() override;

private:
    struct Call;
    // Runs `operation` on the call thread and waits for it with the event loop running.
    bool wait(std::function<bool(TerminalSdk&)> operation);
    void serveCalls();
    // Hands the latest download report to the caller when it is new.
    void deliverProgress();

    std::unique_ptr<TerminalSdk> terminal_;
    BusyChanged busyChanged_;
    int waiting_ = 0;  // calls the caller's thread is waiting for, nested ones included

    DownloadProgress progress_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> expected_{0};
    std::uint64_t deliveredReceived_ = 0;
    std::uint64_t deliveredExpected_ = 0;

    std::mutex mutex_;
    std::condition_variable callAsked_;
    std::deque<Call*> calls_;  // asked, not yet taken by the call thread
    bool stopping_ = false;
    std::thread callThread_;   // last: started once everything it uses is in place
};
