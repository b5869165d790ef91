/*
 * Moves bytes between one client descriptor and the terminal's packet handling. readSome() reads
 * at most 64 KiB per call into the reassembler, or discards the bytes when told not to keep them.
 * flush() repeatedly asks PendingOutput for the next due packet, writes its unsent remainder in
 * one gather write and reports the count back through sent(). Any byte moved in either direction
 * refreshes lastProgress, which the server uses for its idle timeout.
 */
#include "sim/StreamClient.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Writes what is left of `packet` after its first `from` bytes, in one call.
ssize_t writeRest(int fd, bool socket, const OutgoingPacket& packet, std::size_t from)
{
    // At most two pieces: the unsent rest of the head and the unsent rest of the body.
    iovec parts[2];
    int count = 0;
    std::size_t left = packet.sendSize - from;
    // Example: headSize 8, sendSize 20, from 5. left is 15, the head piece is 3 bytes, and then 12
    // bytes follow from body offset 0.
    if (from < packet.headSize) {
        const std::size_t size = std::min(packet.headSize - from, left);
        parts[count++] = {const_cast<std::uint8_t*>(packet.head.data() + from), size};
        left -= size;
        from = packet.headSize;
    }
    if (left > 0)
        parts[count++] = {const_cast<std::uint8_t*>(packet.body.data() + (from - packet.headSize)), left};
    // A pseudo-terminal is not a socket, so sendmsg() cannot be used on it and writev() is used
    // instead.
    if (!socket)
        return writev(fd, parts, count);
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = std::size_t(count);
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    return sendmsg(fd, &message, MSG_NOSIGNAL);
}

} // namespace

StreamClient::StreamClient(int fd_, bool socket_, OutputFaults& faults, Clock::time_point now)
    : fd(fd_), socket(socket_), out(Framing::Stream, faults), lastProgress(now)
{
}

StreamClient::ReadResult StreamClient::readSome(bool keep, Clock::time_point now)
{
    std::uint8_t buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        lastProgress = now;
        if (keep)
            incoming.feed(protocol::ByteView(buffer, std::size_t(n)));
        return ReadResult::Bytes;
    }
    if (n == 0)
        return ReadResult::Ended;
    // The descriptor is non-blocking: having nothing to read, or being interrupted, is not a
    // failure.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? ReadResult::Nothing : ReadResult::Failed;
}

bool StreamClient::flush(Clock::time_point now)
{
    while (const OutgoingPacket* packet = out.next(now)) {
        const std::size_t from = out.sentOfCurrent();
        // When the whole packet is already counted as sent, nothing is written and 0 is passed to
        // sent().
        const ssize_t n = from < packet->sendSize ? writeRest(fd, socket, *packet, from) : 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Would-block means the link is still fine and waits for POLLOUT; any other error ends
            // it.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (n > 0)
            lastProgress = now;
        // sent() returning true means the session's last reply is out, so the link is done.
        if (out.sent(std::size_t(n)))
            return false;
    }
    return true;
}
