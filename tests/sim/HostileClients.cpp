/*
 * Defines the hostile client cases and the /proc probes used to judge the simulator. Each case
 * gives its name, the simulator's arguments and an attack that opens connections through
 * WireClient. The attack keeps those clients in the caller's vector, so the sockets stay open
 * while the simulator is checked afterwards. peakResidentMbOf and cpuTimeOf read a process's peak
 * resident memory and CPU time from Linux /proc, letting the test bound memory and detect busy
 * waiting.
 */
#include "tests/sim/HostileClients.h"

#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace protocol;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Sends `bytes` over and over, as fast as the socket takes them, until `deadline` or until
// the connection fails.
void sendUntil(int fd, const Bytes& bytes, Clock::time_point deadline)
{
    // Non-blocking, so a full send buffer shows up as EAGAIN instead of blocking past the
    // deadline.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (Clock::now() < deadline) {
        // MSG_NOSIGNAL makes sending to a closed peer fail with an error instead of raising
        // SIGPIPE in the test process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Any error other than EAGAIN, such as the simulator closing the connection, ends the
        // sending.
        if (n < 0 && errno != EAGAIN)
            return;
        // On EAGAIN the loop waits 1 ms, so it does not spin while the simulator is not reading.
        if (n < 0)
            std::this_thread::sleep_for(1ms);
    }
}

WireClient& connected(std::vector<WireClient>& attackers, WireClient client)
{
    // The client is moved into the vector first, so its socket lives as long as the vector, and
    // only then sends CONNECT. Whether the connect succeeded is not checked.
    WireClient& added = attackers.emplace_back(std::move(client));
    added.connect();
    return added;
}

} // namespace

double peakResidentMbOf(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    // Returns 0 when the file or the line is missing, for example after the process has exited.
    return 0;
}

std::chrono::milliseconds cpuTimeOf(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name field sits in parentheses and may itself contain spaces or ')', so the last ')'
    // marks its end.
    const auto afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return {};
    // Fields after the name, from the third on: state, ..., utime (14th), stime (15th).
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    long ticks = 0;
    // Counting starts at 3 because the text after ") " begins with the third field.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stol(field);
    // Sums utime and stime in clock ticks and converts them: 250 ticks at 100 ticks per second are
    // 2500 ms.
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

const std::vector<HostileClient>& hostileClients()
{
    static const std::vector<HostileClient> clients = {
        {"200 buffered log reads, never read", {"--records", "100000"},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             WireClient& c = connected(attackers, WireClient::tcp(port));
             c.send(cmd::DataWrrq, attendanceSelector());
             const auto staged = c.receive();
             // Without a reply or a parsable data stat the size is 0, and the reads are sent
             // anyway.
             const std::uint32_t size = staged ? parseDataStat(staged->data).value_or(0) : 0;
             // 200 reads of the whole dataset whose replies are never read, so the simulator must
             // not keep a copy for each.
             for (int i = 0; i < 200; ++i)
                 c.send(cmd::DataRdy, encodeReadRange({0, size}));
         }},
        {"200 legacy log reads, never read", {"--records", "100000"},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             WireClient& c = connected(attackers, WireClient::tcp(port));
             // 200 requests for the log by the single-command form, whose replies are likewise
             // never read.
             for (int i = 0; i < 200; ++i)
                 c.send(cmd::AttLogRrq);
         }},
        {"clock requests for a second, replies never read", {},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             WireClient& c = connected(attackers, WireClient::tcp(port));
             Bytes burst;
             // Reply ids run from 1 to 1000 and each frame carries the client's session.
             for (std::uint16_t i = 1; i <= 1000; ++i)
                 appendStreamFrame(burst, Packet{cmd::GetTime, c.sessionId(), i, {}});
             // The burst is resent repeatedly for one second while no reply is read, so the
             // simulator's replies back up.
             sendUntil(c.fd(), burst, Clock::now() + 1s);
         },
         false},
        {"20 connections, each an unfinished 16 MiB request", {},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             // The prefix announces 16 MiB (16u << 20), but the buffer holds 1 MiB in all, filled
             // with 0xAA, so the request never completes. These connections send no CONNECT.
             Bytes start(std::begin(StreamMagic), std::end(StreamMagic));
             appendU32(start, 16u << 20);
             start.resize(1 << 20, 0xAA);
             for (int i = 0; i < 20; ++i)
                 sendUntil(attackers.emplace_back(WireClient::tcp(port)).fd(), start, Clock::now() + 100ms);
         }},
        {"2000 UDP sessions, each reading the log", {"--records", "3000"},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             // Each of the 2000 UDP clients gets its own session and asks for the 3000-record log
             // without reading the reply.
             for (int i = 0; i < 2000; ++i)
                 connected(attackers, WireClient::udp(port)).send(cmd::AttLogRrq);
         },
         false},
        {"datagrams outside a session: restart, power off, log read", {"--records", "3000"},
         [](std::uint16_t port, pid_t, std::vector<WireClient>& attackers) {
             // No CONNECT is sent, so these datagrams arrive outside any session.
             WireClient& c = attackers.emplace_back(WireClient::udp(port));
             for (const std::uint16_t command : {cmd::Restart, cmd::PowerOff, cmd::AttLogRrq})
                 c.send(command);
         }},
        {"connections up to the descriptor limit, left idle", {"--idle-seconds", "2"},
         [](std::uint16_t port, pid_t simulator, std::vector<WireClient>& attackers) {
             const rlimit low{32, 32};
             // Lowers the simulator's own descriptor limit to 32, soft and hard, so the 40
             // connections below exceed it. --idle-seconds 2 lets idle connections be closed
             // before the served check.
             prlimit(simulator, RLIMIT_NOFILE, &low, nullptr);
             for (int i = 0; i < 40; ++i)
                 attackers.push_back(WireClient::tcp(port));
         }},
    };
    return clients;
}
