/*
 * Implements close, send and receive over one owned non-blocking descriptor. Each call tries the
 * system call first and waits with poll only when it would block, always bounded by the deadline.
 * Error codes map to TransportStatus through statusOfErrno. Receive also watches the interrupt's
 * descriptor; send does not. fd_ is -1 when closed, and send and receive then return Closed.
 */
#include "sdk/transport/DescriptorTransport.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

DescriptorTransport::~DescriptorTransport()
{
    close();
}

void DescriptorTransport::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes repeated calls harmless, as from adopt() and the destructor.
    fd_ = -1;
}

void DescriptorTransport::adopt(int fd)
{
    close();
    fd_ = fd;
}

TransportStatus DescriptorTransport::statusOfErrno(int error)
{
    switch (error) {
    case ECONNREFUSED: return TransportStatus::Refused;
    // A pty reports its other side going away as EIO.
    case ECONNRESET: case EPIPE: case EIO: case ENOTCONN: return TransportStatus::Closed;
    case ETIMEDOUT: return TransportStatus::Timeout;
    case ENOENT: case ENODEV: case ENXIO: return TransportStatus::NoSuchPort;
    case EACCES: case EPERM: return TransportStatus::PermissionDenied;
    default: return TransportStatus::Failed;
    }
}

TransportStatus DescriptorTransport::waitFor(short events, const Deadline& deadline, bool interruptible) const
{
    // Checking raised() before each poll catches an interrupt raised before the wait began.
    const bool watched = interruptible && interrupt_;
    for (;;) {
        if (watched && interrupt_->raised())
            return TransportStatus::Cancelled;
        pollfd p[2] = {{fd_, events, 0}, {watched ? interrupt_->fd() : -1, POLLIN, 0}};
        const int ready = ::poll(p, watched ? 2 : 1, deadline.pollTimeoutMs());
        if (ready > 0)  // errors and hang-ups show in the following call
            return p[0].revents != 0 ? TransportStatus::Ok : TransportStatus::Cancelled;
        if (ready == 0) {
            if (deadline.expired())
                return TransportStatus::Timeout;
            continue;  // poll's millisecond rounding woke us a little early
        }
        // On EINTR the loop polls again, with the timeout recomputed from the deadline.
        if (errno != EINTR)
            return TransportStatus::Failed;
    }
}

TransportStatus DescriptorTransport::send(std::span<const std::uint8_t> bytes, const Deadline& deadline)
{
    if (fd_ < 0)
        return TransportStatus::Closed;
    std::size_t sent = 0;
    do {
        // Sockets pass MSG_NOSIGNAL, so a vanished peer yields EPIPE, mapped to Closed, instead of
        // a signal; devices use plain write.
        const ssize_t n = kind_ == Kind::Socket
            ? ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
            : ::write(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n >= 0) {
            sent += std::size_t(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return statusOfErrno(errno);
        // This wait is not interruptible: only the deadline can stop a packet that is partly sent.
        if (const auto status = waitFor(POLLOUT, deadline, false); status != TransportStatus::Ok)
            return status;
    } while (sent < bytes.size());
    return TransportStatus::Ok;
}

TransportStatus DescriptorTransport::receive(std::span<std::uint8_t> buffer, std::size_t& received,
                                             const Deadline& deadline)
{
    received = 0;
    if (fd_ < 0)
        return TransportStatus::Closed;
    for (;;) {
        // It returns after the first read that yields bytes, so received may be smaller than the
        // buffer.
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
            received = std::size_t(n);
            return TransportStatus::Ok;
        }
        if (n == 0) {
            // End of stream; on a datagram socket an empty datagram, which carries nothing.
            if (largestFrame() == 0)
                return TransportStatus::Closed;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return statusOfErrno(errno);
        }
        if (const auto status = waitFor(POLLIN, deadline, true); status != TransportStatus::Ok)
            return status;
    }
}
