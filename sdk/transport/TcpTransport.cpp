/*
 * Opens a non-blocking TCP connection in three steps: it starts connect, waits until the socket is
 * writable or the deadline passes, then reads the socket's pending error to learn the outcome,
 * closing the socket on every failure.
 */
#include "sdk/transport/TcpTransport.h"

#include <cerrno>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TransportStatus TcpTransport::open(const Deadline& deadline)
{
    close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return TransportStatus::Failed;
    adopt(fd);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&endpoint_), sizeof endpoint_) == 0)
        return TransportStatus::Ok;
    if (errno != EINPROGRESS) {
        const auto status = statusOfErrno(errno);
        close();
        return status;
    }
    // A non-blocking connect shows it has finished by making the socket writable; whether it
    // worked is read from SO_ERROR below.
    if (const auto status = waitFor(POLLOUT, deadline, true); status != TransportStatus::Ok) {
        close();
        return status;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        close();
        return statusOfErrno(error);
    }
    return TransportStatus::Ok;
}
