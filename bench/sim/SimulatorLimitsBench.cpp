// What yoklama-sim's limits hold it to, measured against real simulator processes:
//   - a command that changes the terminal costs the same whatever the log size (the state
//     file is written off the serving path): round trips of option writes and clock reads;
//   - the legacy log read (CMD_ATTLOG_RRQ, 1 KiB packets) takes time in proportion to the log;
//   - while each hostile client of the simulator's tests does its worst, a well-behaved
//     client's round trip (CONNECT and the version, TCP) and the simulator's peak memory.
//
//   sim_limits_bench
#include "bench/support/BenchProcess.h"
#include "tests/sim/HostileClients.h"
#include "tests/sim/WireClient.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/OptionText.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace protocol;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Mean round trip, in ms, of `count` requests made by `request(i)`.
template <typename Request>
double meanRoundTripMs(int count, Request request)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (!request(i))
            benchFail("a request went unanswered");
    return millisecondsSince(start) / count;
}

void commandCost()
{
    std::printf("\ncommand round trip against log size (state file written after every change)\n");
    std::printf("%9s %16s %16s\n", "records", "option write ms", "clock read ms");
    const std::string state = std::filesystem::temp_directory_path() / ("sim-limits-" + std::to_string(getpid()));
    for (long records : {1000L, 200000L, 1000000L}) {
        std::filesystem::remove(state);
        const BenchSimulator sim(records, {"--state", state});
        WireClient client = WireClient::tcp(std::uint16_t(sim.tcpPort()));
        if (!client.connect())
            benchFail("no CONNECT reply");
        const double write = meanRoundTripMs(200, [&](int i) {
            return client.request(cmd::OptionsWrq, encodeOptionPair("LockOn", std::to_string(i % 10)));
        });
        const double read = meanRoundTripMs(200, [&](int) { return client.request(cmd::GetTime); });
        std::printf("%9ld %16.3f %16.3f\n", records, write, read);
    }
    std::filesystem::remove(state);
}

void legacyRead()
{
    std::printf("\nlegacy log read over TCP (PREPARE_DATA, then 1 KiB CMD_DATA packets)\n");
    std::printf("%9s %10s %14s\n", "records", "seconds", "records/s");
    for (long records : {10000L, 100000L, 1000000L}) {
        const BenchSimulator sim(records);
        WireClient client = WireClient::tcp(std::uint16_t(sim.tcpPort()));
        client.connect();
        const auto start = Clock::now();
        client.send(cmd::AttLogRrq);
        const auto prepare = client.receive();
        std::size_t left = prepare ? parsePrepareData(prepare->data).value_or(0) : 0;
        if (left != std::size_t(4 + records * 40))
            benchFail("the legacy read announced the wrong size");
        while (left > 0) {
            const auto data = client.receive();
            if (!data || data->command != cmd::Data || data->data.size() > left)
                benchFail("the legacy read broke off");
            left -= data->data.size();
        }
        const double seconds = millisecondsSince(start) / 1000;
        std::printf("%9ld %10.3f %14.0f\n", records, seconds, double(records) / seconds);
    }
}

void hostileClientsAtWork()
{
    std::printf("\nwhile a hostile client does its worst (measured 1 s into it)\n");
    std::printf("%-56s %18s %16s\n", "hostile client", "other client ms", "sim peak MB");
    const HostileClient none{"none (the simulator alone)", {}, [](std::uint16_t, pid_t, std::vector<WireClient>&) {}};
    std::vector<const HostileClient*> cases = {&none};
    for (const HostileClient& c : hostileClients())
        cases.push_back(&c);
    for (const HostileClient* c : cases) {
        const BenchSimulator sim(0, c->simulatorArguments);
        std::vector<WireClient> attackers;
        c->attack(std::uint16_t(sim.tcpPort()), sim.pid(), attackers);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto start = Clock::now();
        WireClient other = WireClient::tcp(std::uint16_t(sim.tcpPort()));
        const bool served = other.connect(std::chrono::seconds(10)) && other.request(cmd::GetVersion);
        const double roundTrip = millisecondsSince(start);
        std::printf("%-56s %18s %16.1f\n", c->what, served ? std::to_string(int(roundTrip)).c_str() : "not served",
                    peakResidentMbOf(sim.pid()));
    }
}

} // namespace

int main()
{
    commandCost();
    legacyRead();
    hostileClientsAtWork();
    return 0;
}
