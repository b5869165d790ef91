// Downloads the attendance log of a yoklama-sim process and prints records per second,
// MB per second and the peak resident memory of this process, next to the floor: the
// same bytes read over a plain loopback socket by a client that only counts them.
// Each case runs in a fresh process (so the peak memory is its own) several times, and
// the fastest run counts: on a shared machine the slower runs measure the neighbours.
//
//   sdk_download_bench [RUNS]               every case below, RUNS times each (default 5)
//   sdk_download_bench CASE RECORDS         one case: tcp, udp or floor
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "sdk/ProtocolSdk.h"
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/StreamFraming.h"

namespace {

using Clock = std::chrono::steady_clock;

// Connect, load, and walk every record, as the transfer does. Returns the records seen.
long downloadWithSdk(int port)
{
    ProtocolSdk sdk({});  // network only: no COM links
    if (!sdk.ConnectNetwork("127.0.0.1", port) || !sdk.LoadAttendanceLog(1))
        return -1;
    long count = 0;
    std::string user;
    int32_t v[9];
    while (sdk.NextAttendanceRecord(1, user, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
        ++count;
    sdk.FinishLogRead(1);
    return count;
}

void sendPacket(int fd, std::uint16_t command, std::uint16_t session, std::uint16_t replyId, protocol::Bytes data)
{
    protocol::Bytes frame;
    protocol::appendStreamFrame(frame, protocol::Packet{command, session, replyId, std::move(data)});
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()))
        std::exit(3);
}

// Reads exactly `count` bytes into `into` (or drops them when `into` is null).
void readBytes(int fd, std::size_t count, std::uint8_t* into)
{
    std::vector<std::uint8_t> sink(64 * 1024);
    while (count > 0) {
        std::uint8_t* target = into ? into : sink.data();
        const ssize_t n = ::read(fd, target, into ? count : std::min(count, sink.size()));
        if (n <= 0)
            std::exit(3);
        count -= std::size_t(n);
        if (into)
            into += n;
    }
}

// The floor: connect, stage the log, one read of the whole size, counting the bytes.
long downloadRawBytes(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    constexpr std::size_t FrameHeader = protocol::StreamPrefixSize + protocol::HeaderSize;
    std::uint8_t reply[FrameHeader + 13];
    sendPacket(fd, protocol::cmd::Connect, 0, 0, {});
    readBytes(fd, FrameHeader, reply);
    const std::uint16_t session = protocol::readU16(protocol::ByteView(reply, FrameHeader), 12);
    sendPacket(fd, protocol::cmd::DataWrrq, session, 1, protocol::attendanceSelector());
    readBytes(fd, FrameHeader + 13, reply);  // ACK_OK with the data-stat
    const auto size = protocol::parseDataStat(protocol::ByteView(reply + FrameHeader, 13));
    if (!size)
        return -1;
    sendPacket(fd, protocol::cmd::DataRdy, session, 2, protocol::encodeReadRange({0, *size}));
    // PREPARE_DATA (8 data bytes), CMD_DATA with the whole size, ACK_OK.
    readBytes(fd, FrameHeader + 8 + FrameHeader + *size + FrameHeader, nullptr);
    ::close(fd);
    return long((*size - 4) / 40);
}

// Runs one case in this process and prints its figures for the driver.
int runCase(const std::string& name, long records)
{
    // A simulator serving UDP only: TCP and UDP share its port, and the terminal layer tries
    // TCP first.
    const BenchSimulator sim(records, name == "udp" ? std::vector<std::string>{"--udp-only"}
                                                    : std::vector<std::string>{});
    const auto start = Clock::now();
    long seen = -1;
    if (name == "tcp")
        seen = downloadWithSdk(sim.tcpPort());
    else if (name == "udp")
        seen = downloadWithSdk(sim.udpPort());
    else if (name == "floor")
        seen = downloadRawBytes(sim.tcpPort());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seen != records) {
        std::fprintf(stderr, "%s: %ld of %ld records\n", name.c_str(), seen, records);
        return 1;
    }
    printCaseFigures(records, seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
        return runCase(argv[1], std::atol(argv[2]));
    const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 5;

    std::printf("fastest of %d runs; peak MB is the highest peak resident memory of the client process\n", runs);
    std::printf("%-6s %9s %9s %12s %9s %10s %14s\n", "case", "records", "seconds", "records/s", "MB/s", "peak MB",
                "time / floor");
    for (long records : {100000L, 1000000L}) {
        std::map<std::string, CaseFigures> results;
        for (const char* name : {"floor", "tcp", "udp"}) {
            const CaseFigures r = fastestOf(argv[0], name, records, runs);
            results[name] = r;
            const double megabytes = double(4 + records * 40) / 1e6;
            std::printf("%-6s %9ld %9.3f %12.0f %9.1f %10.1f %14.2f\n", name, records, r.seconds,
                        double(records) / r.seconds, megabytes / r.seconds, r.peakMb,
                        r.seconds / results["floor"].seconds);
        }
        std::printf("udp / tcp time at %ld records: %.2f\n", records, results["udp"].seconds / results["tcp"].seconds);
    }
    return 0;
}
