/*
 * Moves every terminal call onto one worker thread while the calling thread keeps its Qt event
 * loop running. wait puts the operation in a Call on its own stack, queues a pointer to it under
 * mutex_, and processes events until the worker marks it done and wakes the caller's dispatcher.
 * serveCalls takes calls first in, first out, and stores each result or exception in its Call.
 * Download progress crosses threads through two atomics, written by the inner terminal's callback
 * and read by a timer on the caller's side. Shutdown sets stopping_, lets the queued calls drain,
 * then joins.
 */
#include "app/BackgroundTerminal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <exception>

namespace {

// How often a download's progress reaches the caller: often enough for a gauge to move
// smoothly, seldom enough to cost nothing.
constexpr std::chrono::milliseconds ProgressInterval(100);

}  // namespace

// Lives on wait's stack, and wait does not return until done is set, so the worker's pointer stays
// valid up to the release store. The release/acquire pair on done publishes result and failure to
// the caller.
struct BackgroundTerminal::Call {
    std::function<bool(TerminalSdk&)> operation;
    QAbstractEventDispatcher* caller = nullptr;  // woken when the call is done
    bool result = false;
    std::exception_ptr failure;                  // thrown again on the caller's thread
    std::atomic<bool> done{false};
};

// The progress callback runs on the worker thread, so it only stores into atomics. With relaxed
// order, one delivery may pair a received from one report with an expected from another.
BackgroundTerminal::BackgroundTerminal(std::unique_ptr<TerminalSdk> terminal, BusyChanged busyChanged)
    : terminal_(std::move(terminal)), busyChanged_(std::move(busyChanged))
{
    // The terminal layer reports on the call thread; the caller picks the latest up.
    terminal_->setDownloadProgress([this](std::uint64_t received, std::uint64_t expected) {
        received_.store(received, std::memory_order_relaxed);
        expected_.store(expected, std::memory_order_relaxed);
    });
    callThread_ = std::thread([this] { serveCalls(); });
}

// stopping_ is set under the lock before notifying, so the worker cannot miss the wake-up between
// its predicate check and its wait. The worker returns only once the queue is empty, so join waits
// for the queued calls. terminal_ is destroyed after the body, when no thread uses it any more.
BackgroundTerminal::~BackgroundTerminal()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    callAsked_.notify_one();
    callThread_.join();
}

bool BackgroundTerminal::wait(std::function<bool(TerminalSdk&)> operation)
{
    Call call;
    call.operation = std::move(operation);
    // Taken on the calling thread, so the worker wakes exactly this thread's event loop.
    call.caller = QAbstractEventDispatcher::instance();
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(&call);
    }
    callAsked_.notify_one();
    // waiting_ counts nested waits, since a handler run by processEvents below may call wait again
    // and queue behind this call. Only the outermost change reports: 0→1 reports busy, 1→2 and 2→1
    // stay silent, and 1→0 reports idle.
    if (waiting_++ == 0 && busyChanged_)
        busyChanged_(true);

    QTimer progressTimer;
    progressTimer.callOnTimeout([this] { deliverProgress(); });
    progressTimer.start(ProgressInterval);
    // Each sleep ends when an event arrives, either the worker's wakeUp or the progress timer's
    // tick, and done is then checked again.
    while (!call.done.load(std::memory_order_acquire))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    progressTimer.stop();
    // A last delivery after done, so a report that arrived less than a tick before the end still
    // reaches progress_.
    deliverProgress();

    if (--waiting_ == 0 && busyChanged_)
        busyChanged_(false);
    // Rethrown on the caller's thread only after the busy count is restored, so a throwing call
    // still ends the busy state.
    if (call.failure)
        std::rethrow_exception(call.failure);
    return call.result;
}

void BackgroundTerminal::serveCalls()
{
    for (;;) {
        Call* call = nullptr;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wake-ups. Once stopping_ is set, the loop
            // keeps serving until the queue is empty and only then returns.
            callAsked_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
            if (calls_.empty())
                return;
            call = calls_.front();
            calls_.pop_front();
        }
        // The operation runs without the lock, so wait can queue further calls while it works.
        try {
            call->result = call->operation(*terminal_);
        } catch (...) {
            call->failure = std::current_exception();
        }
        // Copied out first because touching call after the release store could reach an object
        // wait has already destroyed.
        QAbstractEventDispatcher* caller = call->caller;
        call->done.store(true, std::memory_order_release);  // from here on the caller may drop `call`
        caller->wakeUp();
    }
}

void BackgroundTerminal::deliverProgress()
{
    const std::uint64_t received = received_.load(std::memory_order_relaxed);
    const std::uint64_t expected = expected_.load(std::memory_order_relaxed);
    // Skips the callback when neither counter changed since the last delivery, so the 100 ms timer
    // does not repeat a report. For example, 400 of 1000 seen on two ticks calls progress_ once.
    if (!progress_ || (received == deliveredReceived_ && expected == deliveredExpected_))
        return;
    deliveredReceived_ = received;
    deliveredExpected_ = expected;
    progress_(received, expected);
}

void BackgroundTerminal::setDownloadProgress(DownloadProgress progress)
{
    progress_ = std::move(progress);
}

void BackgroundTerminal::cancel()
{
    terminal_->cancel();
}

bool BackgroundTerminal::ConnectNetwork(const std::string& address, int32_t port)
{
    return wait([&](TerminalSdk& t) { return t.ConnectNetwork(address, port); });
}

bool BackgroundTerminal::ConnectSerial(int32_t comPort, int32_t terminalNumber, int32_t baudRate)
{
    return wait([&](TerminalSdk& t) { return t.ConnectSerial(comPort, terminalNumber, baudRate); });
}

bool BackgroundTerminal::LastErrorCode(int32_t& errorNumber)
{
    return terminal_->LastErrorCode(errorNumber);
}

bool BackgroundTerminal::GetDeviceStatus(int32_t machineNumber, int32_t item, int32_t& value)
{
    return wait([&](TerminalSdk& t) { return t.GetDeviceStatus(machineNumber, item, value); });
}

bool BackgroundTerminal::ReadDeviceInfo(int32_t machineNumber, int32_t item, int32_t& value)
{
    return wait([&](TerminalSdk& t) { return t.ReadDeviceInfo(machineNumber, item, value); });
}

bool BackgroundTerminal::SetDeviceInfo(int32_t machineNumber, int32_t item, int32_t value)
{
    return wait([&](TerminalSdk& t) { return t.SetDeviceInfo(machineNumber, item, value); });
}

bool BackgroundTerminal::ReadMacAddress(int32_t machineNumber, std::string& text)
{
    return wait([&](TerminalSdk& t) { return t.ReadMacAddress(machineNumber, text); });
}

bool BackgroundTerminal::ReadFirmwareVersion(int32_t machineNumber, std::string& text)
{
    return wait([&](TerminalSdk& t) { return t.ReadFirmwareVersion(machineNumber, text); });
}

bool BackgroundTerminal::ReadSerialNumber(int32_t machineNumber, std::string& text)
{
    return wait([&](TerminalSdk& t) { return t.ReadSerialNumber(machineNumber, text); });
}

bool BackgroundTerminal::ReadTerminalType(int32_t machineNumber, std::string& text)
{
    return wait([&](TerminalSdk& t) { return t.ReadTerminalType(machineNumber, text); });
}

bool BackgroundTerminal::ReadTerminalAddress(int32_t machineNumber, std::string& text)
{
    return wait([&](TerminalSdk& t) { return t.ReadTerminalAddress(machineNumber, text); });
}

bool BackgroundTerminal::WriteTerminalAddress(int32_t machineNumber, const std::string& address)
{
    return wait([&](TerminalSdk& t) { return t.WriteTerminalAddress(machineNumber, address); });
}

bool BackgroundTerminal::ReadTerminalClock(int32_t machineNumber, int32_t& year, int32_t& month, int32_t& day,
                                           int32_t& hour, int32_t& minute, int32_t& second)
{
    return wait([&](TerminalSdk& t) { return t.ReadTerminalClock(machineNumber, year, month, day, hour, minute, second); });
}

bool BackgroundTerminal::WriteTerminalClock(int32_t machineNumber, int32_t year, int32_t month, int32_t day,
                                            int32_t hour, int32_t minute, int32_t second)
{
    return wait([&](TerminalSdk& t) { return t.WriteTerminalClock(machineNumber, year, month, day, hour, minute, second); });
}

bool BackgroundTerminal::SyncTerminalClock(int32_t machineNumber)
{
    return wait([&](TerminalSdk& t) { return t.SyncTerminalClock(machineNumber); });
}

bool BackgroundTerminal::ClearAdmins(int32_t machineNumber)
{
    return wait([&](TerminalSdk& t) { return t.ClearAdmins(machineNumber); });
}

bool BackgroundTerminal::ClearTerminalScreen()
{
    return wait([&](TerminalSdk& t) { return t.ClearTerminalScreen(); });
}

bool BackgroundTerminal::SoundBeep(int32_t value)
{
    return wait([&](TerminalSdk& t) { return t.SoundBeep(value); });
}

bool BackgroundTerminal::RestartTerminal(int32_t machineNumber)
{
    return wait([&](TerminalSdk& t) { return t.RestartTerminal(machineNumber); });
}

bool BackgroundTerminal::PowerOffTerminal(int32_t machineNumber)
{
    return wait([&](TerminalSdk& t) { return t.PowerOffTerminal(machineNumber); });
}

bool BackgroundTerminal::LoadAttendanceLog(int32_t machineNumber)
{
    // A new download starts from nothing, whatever the last one reached.
    received_ = 0;
    expected_ = 0;
    // Resetting the delivered pair too means a first report equal to the previous download's last
    // one, such as 1000 of 1000 twice, is still delivered rather than skipped as unchanged.
    deliveredReceived_ = 0;
    deliveredExpected_ = 0;
    return wait([&](TerminalSdk& t) { return t.LoadAttendanceLog(machineNumber); });
}

bool BackgroundTerminal::NextAttendanceRecord(int32_t machineNumber, std::string& enrollNumber, int32_t& verifyMode,
                                              int32_t& state, int32_t& year, int32_t& month, int32_t& day,
                                              int32_t& hour, int32_t& minute, int32_t& second, int32_t& workCode)
{
    return terminal_->NextAttendanceRecord(machineNumber, enrollNumber, verifyMode, state, year, month, day, hour,
                                           minute, second, workCode);
}

bool BackgroundTerminal::FinishLogRead(int32_t machineNumber)
{
    return wait([&](TerminalSdk& t) { return t.FinishLogRead(machineNumber); });
}
