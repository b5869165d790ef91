#pragma once
// What the end-to-end tests of yoklama-fetch run against: the program installed in a
// directory of the test's own (so the files it keeps beside itself are the test's),
// simulated terminals with serial numbers and records of the test's choosing, and a
// terminal that never answers.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "terminals/TerminalListFile.h"
#include "tests/support/SimProcess.h"

// What one run of the program did.
struct FetchRunOutput {
    int exitCode = -1;
    QString out;   // standard output
    QString err;   // standard error
};

// The line of the summary table for the terminal numbered `number`; empty when none.
QString summaryLine(const FetchRunOutput& run, const QString& number);

class FetchProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs the installed program and waits for it (failing the test after 90 s).
    FetchRunOutput fetch(const QStringList& arguments);
    // Starts it without waiting, for runs at once.
    std::unique_ptr<QProcess> start(const QStringList& arguments);
    static FetchRunOutput finish(QProcess& process);
    void writeList(const std::vector<TerminalRow>& rows, const QString& name = "TermList.lst") const;
    QByteArray read(const QString& name) const;
    // The state file of the transfer file `name`, parsed.
    nlohmann::json fetchedState(const QString& name) const;

    QTemporaryDir dir;
    QString program;
};

// `count` records, enroll numbers from firstUser on, a minute and a second apart.
nlohmann::json recordsFrom(int firstUser, int count);

// A yoklama-sim whose state file gives it a serial number and records.
class SimulatedTerminal {
public:
    enum class Link { Tcp, UdpOnly, Serial };
    // A serial terminal is linked as COM<comPort> in dir, where the program looks for it.
    SimulatedTerminal(const QTemporaryDir& dir, const std::string& serialNumber, nlohmann::json records, Link link,
                      int comPort = 0, std::vector<std::string> extraArguments = {});

    // The list row that reaches it.
    TerminalRow row(const QString& number, const QString& name) const;
    const nlohmann::json& records() const { return records_; }
    // Stops it, gives it these records and starts it again (on new ports).
    void restartWith(nlohmann::json records);
    SimProcess& process() { return *sim_; }

private:
    void startSim();

    std::string statePath_;
    std::string serialNumber_;
    nlohmann::json records_;
    Link link_;
    int comPort_;
    std::string linkPath_;
    std::vector<std::string> extraArguments_;
    std::optional<SimProcess> sim_;
};

// A loopback UDP port that takes datagrams and never answers, and refuses TCP: a terminal
// that has gone silent.
class SilentTerminal {
public:
    SilentTerminal();
    ~SilentTerminal();
    SilentTerminal(const SilentTerminal&) = delete;
    SilentTerminal& operator=(const SilentTerminal&) = delete;
    TerminalRow row(const QString& number, const QString& name) const;

private:
    int fd_ = -1;
    int port_ = 0;
};
