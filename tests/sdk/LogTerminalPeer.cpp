/*
 * Scripted TCP terminal for download tests. serve runs on the socket LoopbackPeer hands it,
 * reading one stream packet at a time, recording it under the mutex, building the answer in
 * answerTo and writing it with send. Options choose how the dataset is served (staged ranges via
 * DataRdy or the legacy AttLogRrq read), which requests are refused, when the terminal falls
 * silent, and how answers are paced or packed into segments. The test thread reads the record
 * through requests, commands and requestsAhead while serving goes on.
 */
#include "LogTerminalPeer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <thread>

#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/FreeSizes.h"
#include "sdk/protocol/StreamFraming.h"

using protocol::Bytes;
using protocol::Packet;
namespace cmd = protocol::cmd;

namespace {

// Fixed session id stamped on every reply.
constexpr std::uint16_t PeerSession = 0x8DF3;

Packet reply(const Packet& request, std::uint16_t code, Bytes data = {})
{
    // Echoes the request's replyId so the client can pair each answer with its request.
    return Packet{code, PeerSession, request.replyId, std::move(data)};
}

// PREPARE_DATA with the size, then the bytes in CMD_DATA packets of at most `chunk` bytes.
std::vector<Packet> bulk(const Packet& request, protocol::ByteView bytes, std::size_t chunk)
{
    // The first packet announces the total size. A chunk larger than the bytes gives a single Data
    // packet, and empty bytes give PrepareData alone.
    std::vector<Packet> packets = {reply(request, cmd::PrepareData, protocol::encodePrepareData(std::uint32_t(bytes.size())))};
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const auto piece = bytes.subspan(at, std::min(chunk, bytes.size() - at));
        packets.push_back(reply(request, cmd::Data, Bytes(piece.begin(), piece.end())));
    }
    return packets;
}

bool writeAll(int fd, protocol::ByteView bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL makes a client that has gone away cause an error return instead of SIGPIPE
        // ending the test process.
        const ssize_t n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

bool requestWaiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // Waits up to 50 ms for the socket to become readable, meaning the client has already sent
    // another request.
    return ::poll(&p, 1, 50) > 0;
}

} // namespace

LogTerminalPeer::LogTerminalPeer(LogTerminalOptions options)
    : options_(std::move(options)),
      peer_(std::make_unique<LoopbackPeer>(LoopbackPeer::Kind::Tcp, [this](int fd) { serve(fd); }))
{
}

std::vector<Packet> LogTerminalPeer::requests() const
{
    // The record is copied under the lock because serve appends to it on its own thread.
    const std::lock_guard lock(mutex_);
    return requests_;
}

int LogTerminalPeer::requestsAhead() const
{
    const std::lock_guard lock(mutex_);
    return requestsAhead_;
}

std::vector<std::uint16_t> LogTerminalPeer::commands() const
{
    std::vector<std::uint16_t> commands;
    for (const Packet& request : requests())
        commands.push_back(request.command);
    return commands;
}

void LogTerminalPeer::serve(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    for (;;) {
        const Packet request = LoopbackPeer::readStreamPacket(fd);
        if (request.command == 0)
            return;  // the client left
        // Counts range requests that arrive with a further request already queued, meaning the
        // client asked ahead before getting this range.
        const bool ahead = request.command == cmd::DataRdy && requestWaiting(fd);
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
            requestsAhead_ += ahead ? 1 : 0;
        }
        // Only answers to the two data reads are subject to the delay options.
        const bool data = request.command == cmd::DataRdy || request.command == cmd::AttLogRrq;
        // Serving stops after answering Exit or when a write fails.
        if (!send(fd, answerTo(request), data) || request.command == cmd::Exit)
            return;
    }
}

std::vector<Packet> LogTerminalPeer::answerTo(const Packet& request)
{
    // The silence latches: the request matching silentFrom and every later one get no answer.
    silent_ = silent_ || request.command == options_.silentFrom;
    if (silent_)
        return {};
    const protocol::ByteView dataset(options_.dataset);
    switch (request.command) {
    case cmd::FreeData:
        return {reply(request, options_.freeDataReply)};
    case cmd::GetFreeSizes: {
        protocol::FreeSizes fields{};
        fields[protocol::FreeAttendanceRecords] = options_.count.value_or(0);
        Bytes data = protocol::encodeFreeSizes(fields);
        // Without a count, the reply is cut to the fields before the attendance-record field, so
        // that field is missing.
        if (!options_.count)
            data.resize(4 * protocol::FreeAttendanceRecords);  // an older unit's shorter reply
        return {reply(request, cmd::AckOk, std::move(data))};
    }
    case cmd::DataWrrq:
        if (options_.refuseStaging)
            return {reply(request, cmd::AckError)};
        return {reply(request, cmd::AckOk, protocol::encodeDataStat(std::uint32_t(dataset.size())))};
    case cmd::DataRdy: {
        const auto range = protocol::parseReadRange(request.data);
        // The bound is checked as size > dataset size − offset so the sum cannot overflow. With
        // 200004 bytes, offset 196608 and size 65536, only 3396 bytes remain, so the request gets
        // AckError.
        if (options_.refuseRanges || !range || range->offset > dataset.size()
            || range->size > dataset.size() - range->offset)
            return {reply(request, cmd::AckError)};
        auto packets = bulk(request, dataset.subspan(range->offset, range->size), options_.dataChunk);
        // Each served range is closed by an AckOk after its data.
        packets.push_back(reply(request, cmd::AckOk));
        return packets;
    }
    case cmd::AttLogRrq: {
        auto packets = bulk(request, dataset, options_.dataChunk);
        if (options_.ackAfterLegacy)
            packets.push_back(reply(request, cmd::AckOk));
        return packets;
    }
    default:
        // Any other command, Exit included, gets a plain AckOk.
        return {reply(request, cmd::AckOk)};
    }
}

// Frames each packet into pending. With byteDelay, data packets go out one byte per write after a
// sleep. With oneSegment, everything is collected and written once at the end. Otherwise each
// packet is written as soon as it is framed. packetDelay sleeps before each data packet.
bool LogTerminalPeer::send(int fd, const std::vector<Packet>& packets, bool data) const
{
    Bytes pending;
    for (const Packet& packet : packets) {
        if (data)
            std::this_thread::sleep_for(options_.packetDelay);
        protocol::appendStreamFrame(pending, packet);
        if (data && options_.byteDelay.count() > 0) {
            for (std::uint8_t byte : pending) {
                std::this_thread::sleep_for(options_.byteDelay);
                if (!writeAll(fd, protocol::ByteView(&byte, 1)))
                    return false;
            }
            pending.clear();
        } else if (!options_.oneSegment) {
            if (!writeAll(fd, pending))
                return false;
            pending.clear();
        }
    }
    // Sends whatever oneSegment collected. In the other modes pending is empty here, so writeAll
    // does no write and returns true.
    return writeAll(fd, pending);
}
