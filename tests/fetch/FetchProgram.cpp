/*
 * Runs yoklama-fetch from a temporary directory of the test's own and gathers its exit code and
 * output. It also provides the terminals the program talks to: SimulatedTerminal writes a state
 * file holding a serial number and records, then runs a yoklama-sim on it over TCP, UDP or a
 * serial link. SilentTerminal binds a loopback UDP port and never reads from it. Each terminal's
 * row() gives the list row that reaches it. writeList must be called after any restart, because
 * the ports change.
 */
#include "tests/fetch/FetchProgram.h"

#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Matches on the first space-separated field and returns the first such line. The header line
// starts with "No", so it does not match a terminal number.
QString summaryLine(const FetchRunOutput& run, const QString& number)
{
    for (const QString& line : run.out.split('\n'))
        if (line.section(' ', 0, 0) == number)
            return line;
    return {};
}

void FetchProgramTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The program runs from the test directory, so the files it looks for beside itself are the
    // test's files.
    program = path("yoklama-fetch");
    // A hard link when the build shares the file system, a copy otherwise.
    if (::link(YOKLAMA_FETCH_PATH, QFile::encodeName(program).constData()) != 0)
        ASSERT_TRUE(QFile::copy(YOKLAMA_FETCH_PATH, program));
}

std::unique_ptr<QProcess> FetchProgramTest::start(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(dir.path());
    process->start(program, arguments);
    // This is EXPECT, not ASSERT, so the process is still returned and finish() collects whatever
    // it wrote.
    EXPECT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
    return process;
}

FetchRunOutput FetchProgramTest::finish(QProcess& process)
{
    const bool finished = process.waitForFinished(90000);
    EXPECT_TRUE(finished) << "yoklama-fetch did not end within 90 s";
    if (!finished)
        process.kill();
    FetchRunOutput run;
    // A crash or the kill above gives -1, which no expected exit code matches.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

FetchRunOutput FetchProgramTest::fetch(const QStringList& arguments)
{
    return finish(*start(arguments));
}

void FetchProgramTest::writeList(const std::vector<TerminalRow>& rows, const QString& name) const
{
    writeTerminalList(path(name), rows);
}

QByteArray FetchProgramTest::read(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

nlohmann::json FetchProgramTest::fetchedState(const QString& name) const
{
    const QByteArray bytes = read(name + ".fetched.json");
    // Parsing without exceptions turns a missing or malformed state file into a discarded value
    // instead of throwing out of the test.
    return nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

nlohmann::json recordsFrom(int firstUser, int count)
{
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // Record i is at 08:00:00 plus i times 61 seconds; for example, i = 2 gives 08:02:02. For
        // long runs the hour wraps modulo 24 while the date stays the same.
        const int seconds = 8 * 3600 + i * 61;
        char time[32];
        std::snprintf(time, sizeof time, "2024-03-05 %02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                      seconds % 60);
        // verify cycles through 0 to 2 and state through 0 and 1, so neighbouring records differ
        // in more than the user.
        records.push_back({{"user", std::to_string(firstUser + i)},
                           {"verify", i % 3},
                           {"state", i % 2},
                           {"time", time},
                           {"workcode", 0}});   // the 40-byte record form carries none
    }
    return records;
}

// linkPath_ is built for every link, but startSim uses it only for Serial.
SimulatedTerminal::SimulatedTerminal(const QTemporaryDir& dir, const std::string& serialNumber, nlohmann::json records,
                                     Link link, int comPort, std::vector<std::string> extraArguments)
    : statePath_(dir.filePath(QString::fromStdString(serialNumber + ".json")).toStdString()),
      serialNumber_(serialNumber), records_(std::move(records)), link_(link), comPort_(comPort),
      linkPath_(dir.filePath(QString("COM%1").arg(comPort)).toStdString()),
      extraArguments_(std::move(extraArguments))
{
    startSim();
}

void SimulatedTerminal::startSim()
{
    // The state file is rewritten on every start, so records passed to restartWith reach the new
    // simulator.
    std::ofstream(statePath_) << nlohmann::json{{"identity", {{"~SerialNumber", serialNumber_}}},
                                                {"records", records_}};
    std::vector<std::string> arguments = {"--state", statePath_};
    switch (link_) {
    case Link::Tcp: arguments.push_back("--tcp-only"); break;
    case Link::UdpOnly: arguments.push_back("--udp-only"); break;
    case Link::Serial: arguments.insert(arguments.end(), {"--serial-link", linkPath_}); break;
    }
    arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
    sim_.emplace(arguments);
    ASSERT_TRUE(sim_->started());
}

void SimulatedTerminal::restartWith(nlohmann::json records)
{
    // The old simulator is stopped before its state file is overwritten and a new one is started.
    sim_.reset();
    records_ = std::move(records);
    startSim();
}

TerminalRow SimulatedTerminal::row(const QString& number, const QString& name) const
{
    switch (link_) {
    case Link::Tcp: return {number, name, "127.0.0.1", QString::number(sim_->tcpPort()), "115200"};
    case Link::UdpOnly: return {number, name, "127.0.0.1", QString::number(sim_->udpPort()), "115200"};
    case Link::Serial: break;
    }
    // A serial row has no address and puts the COM number where the port would go.
    return {number, name, "", QString::number(comPort_), "115200"};
}

SilentTerminal::SilentTerminal()
{
    // SOCK_CLOEXEC keeps the socket out of the programs the test starts.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so bind picks a free one and getsockname reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
}

SilentTerminal::~SilentTerminal()
{
    ::close(fd_);
}

// Datagrams sent to this port are queued and never answered, which lets the program's timeout
// decide the result.
TerminalRow SilentTerminal::row(const QString& number, const QString& name) const
{
    return {number, name, "127.0.0.1", QString::number(port_), "115200"};
}
