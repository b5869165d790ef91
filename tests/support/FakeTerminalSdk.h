/*
 * Stands in for the terminal layer: each override appends one line naming the call and its
 * arguments to calls, then answers from public fields a test fills. Failures go through fail(),
 * which stores the error number in lastError and returns false, so LastErrorCode() reports the
 * last failed call; successes leave lastError alone. NextAttendanceRecord() walks records from the
 * cursor that LoadAttendanceLog() rewinds. SetDeviceInfo() and WriteTerminalAddress() store what
 * they get, so later reads return it.
 */
#pragma once
// A test double of the terminal layer for window-handler tests: answers from fields the
// test sets, and records every call as one line ("ConnectNetwork 10.0.0.5 4370").
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "sdk/TerminalSdk.h"

// Fields map one to one onto NextAttendanceRecord()'s out-parameters; the date fields default to a
// valid calendar date, so a test sets only what it checks.
struct FakeRecord {
    std::string enrollNumber;
    int32_t verifyMode = 0, state = 0, year = 2024, month = 1, day = 1, hour = 0, minute = 0, second = 0,
            workCode = 0;
};

class FakeTerminalSdk : public TerminalSdk {
public:
    // What the fake answers.
    bool connectResult = true;
    // Set by each failing call, never cleared on success, so a test can preset what
    // LastErrorCode() reports before any failure.
    int32_t lastError = 0;
    std::map<int32_t, int32_t> status;          // missing item: GetDeviceStatus fails, NotSupported
    std::map<int32_t, int32_t> deviceInfo;      // missing item: ReadDeviceInfo fails, NotSupported
    std::map<int32_t, int32_t> unreadableSettings; // item -> error number ReadDeviceInfo fails with
    std::map<int32_t, int32_t> refusedSettings; // item -> error number SetDeviceInfo fails with
    std::string mac, firmware, serialNumber, terminalType, address;
    // Year, month, day, hour, minute, second, the order ReadTerminalClock() hands them out;
    // WriteTerminalClock() only logs and never changes it.
    int32_t clock[6] = {0, 0, 0, 0, 0, 0};
    bool loadResult = true;
    std::vector<FakeRecord> records;

    // What the fake was asked.
    QStringList calls;

    bool ConnectNetwork(const std::string& a, int32_t port) override
    {
        log(QString("ConnectNetwork %1 %2").arg(QString::fromStdString(a)).arg(port));
        // With connectResult true, || skips fail() and lastError stays untouched; with false,
        // fail() records the error and yields false.
        return connectResult || fail(sdkerror::TransportError);
    }
    bool ConnectSerial(int32_t com, int32_t number, int32_t baud) override
    {
        log(QString("ConnectSerial %1 %2 %3").arg(com).arg(number).arg(baud));
        return connectResult || fail(sdkerror::NoSuchSerialPort);
    }
    bool LastErrorCode(int32_t& e) override
    {
        e = lastError;
        return true;
    }
    bool GetDeviceStatus(int32_t mn, int32_t item, int32_t& v) override
    {
        log(QString("GetDeviceStatus %1 %2").arg(mn).arg(item));
        auto it = status.find(item);
        if (it == status.end())
            return fail(sdkerror::NotSupported);
        v = it->second;
        return true;
    }
    bool ReadDeviceInfo(int32_t mn, int32_t item, int32_t& v) override
    {
        log(QString("ReadDeviceInfo %1 %2").arg(mn).arg(item));
        // unreadableSettings is checked first, so an item in both maps fails with its mapped error
        // instead of returning the stored value.
        if (auto refused = unreadableSettings.find(item); refused != unreadableSettings.end())
            return fail(refused->second);
        auto it = deviceInfo.find(item);
        if (it == deviceInfo.end())
            return fail(sdkerror::NotSupported);
        v = it->second;
        return true;
    }
    bool SetDeviceInfo(int32_t mn, int32_t item, int32_t v) override
    {
        log(QString("SetDeviceInfo %1 %2 %3").arg(mn).arg(item).arg(v));
        auto it = refusedSettings.find(item);
        if (it != refusedSettings.end())
            return fail(it->second);
        // A refused item is never stored; any other write creates or replaces the entry that
        // ReadDeviceInfo() then returns.
        deviceInfo[item] = v;
        return true;
    }
    // Text reads never fail: an unset field gives an empty string, logged as the call name and
    // machine number.
    bool ReadMacAddress(int32_t mn, std::string& t) override { return text("ReadMacAddress", mn, t, mac); }
    bool ReadFirmwareVersion(int32_t mn, std::string& t) override
    {
        return text("ReadFirmwareVersion", mn, t, firmware);
    }
    bool ReadSerialNumber(int32_t mn, std::string& t) override
    {
        return text("ReadSerialNumber", mn, t, serialNumber);
    }
    bool ReadTerminalType(int32_t mn, std::string& t) override
    {
        return text("ReadTerminalType", mn, t, terminalType);
    }
    bool ReadTerminalAddress(int32_t mn, std::string& t) override
    {
        return text("ReadTerminalAddress", mn, t, address);
    }
    bool WriteTerminalAddress(int32_t mn, const std::string& a) override
    {
        log(QString("WriteTerminalAddress %1 %2").arg(mn).arg(QString::fromStdString(a)));
        address = a;
        return true;
    }
    bool ReadTerminalClock(int32_t mn, int32_t& y, int32_t& mo, int32_t& d, int32_t& h, int32_t& mi,
                           int32_t& s) override
    {
        log(QString("ReadTerminalClock %1").arg(mn));
        y = clock[0], mo = clock[1], d = clock[2], h = clock[3], mi = clock[4], s = clock[5];
        return true;
    }
    bool WriteTerminalClock(int32_t mn, int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi,
                            int32_t s) override
    {
        log(QString("WriteTerminalClock %1 %2 %3 %4 %5 %6 %7").arg(mn).arg(y).arg(mo).arg(d).arg(h).arg(mi).arg(s));
        return true;
    }
    bool SyncTerminalClock(int32_t mn) override { return simple(QString("SyncTerminalClock %1").arg(mn)); }
    bool ClearAdmins(int32_t mn) override { return simple(QString("ClearAdmins %1").arg(mn)); }
    bool ClearTerminalScreen() override { return simple("ClearTerminalScreen"); }
    bool SoundBeep(int32_t v) override { return simple(QString("SoundBeep %1").arg(v)); }
    bool RestartTerminal(int32_t mn) override { return simple(QString("RestartTerminal %1").arg(mn)); }
    bool PowerOffTerminal(int32_t mn) override { return simple(QString("PowerOffTerminal %1").arg(mn)); }
    bool LoadAttendanceLog(int32_t mn) override
    {
        log(QString("LoadAttendanceLog %1").arg(mn));
        // Rewinds even when loadResult is false, so every load restarts records from the first.
        next_ = 0;
        return loadResult;
    }
    bool NextAttendanceRecord(int32_t mn, std::string& enroll, int32_t& verify, int32_t& state, int32_t& y,
                              int32_t& mo, int32_t& d, int32_t& h, int32_t& mi, int32_t& s,
                              int32_t& workCode) override
    {
        log(QString("NextAttendanceRecord %1").arg(mn));
        // Cleared before the end check, so past the last record the enroll number comes back empty
        // while the other out-parameters keep their values.
        enroll.clear();
        if (next_ >= records.size())
            return false;
        // next_ moves only when a record is returned: with records A and B, calls yield A, B, then
        // false each time after, without touching lastError.
        const FakeRecord& r = records[next_++];
        enroll = r.enrollNumber, verify = r.verifyMode, state = r.state;
        y = r.year, mo = r.month, d = r.day, h = r.hour, mi = r.minute, s = r.second, workCode = r.workCode;
        return true;
    }
    bool FinishLogRead(int32_t mn) override { return simple(QString("FinishLogRead %1").arg(mn)); }

private:
    void log(const QString& line) { calls << line; }
    bool fail(int32_t error)
    {
        lastError = error;
        return false;
    }
    bool simple(const QString& line)
    {
        log(line);
        return true;
    }
    bool text(const char* name, int32_t mn, std::string& out, const std::string& value)
    {
        log(QString("%1 %2").arg(name).arg(mn));
        out = value;
        return true;
    }
    // Index of the next record NextAttendanceRecord() returns; LoadAttendanceLog() sets it to 0.
    size_t next_ = 0;
};
