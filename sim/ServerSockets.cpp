/*
 * Opens the simulator's non-blocking IPv4 server sockets. bindSocket creates and binds one socket
 * and reports failure through errno. openSocket turns that failure into a runtime_error via
 * failToBind, and boundPort reads back the port the kernel assigned. openServerSockets opens the
 * TCP listener and the UDP socket on one port, and retries when port 0 is asked for both.
 */
#include "sim/ServerSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A bound non-blocking socket (TCP ones also listen); -1 with errno set on failure.
int bindSocket(int type, const std::string& host, std::uint16_t port)
{
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // SO_REUSEADDR lets a restarted simulator bind its port again while old TCP connections still
    // linger on it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || (type == SOCK_STREAM && listen(fd, 64) != 0)) {
        // close may overwrite errno, and callers report the bind or listen error from it.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Reads errno for the message, so it must run before anything else can change errno.
[[noreturn]] void failToBind(int type, const std::string& host, std::uint16_t port)
{
    throw std::runtime_error(std::string(type == SOCK_STREAM ? "tcp " : "udp ") + host + ":" + std::to_string(port)
                             + ": " + std::strerror(errno));
}

int openSocket(int type, const std::string& host, std::uint16_t port)
{
    const int fd = bindSocket(type, host, port);
    if (fd < 0)
        failToBind(type, host, port);
    return fd;
}

std::uint16_t boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace

int openListener(const std::string& host, std::uint16_t port)
{
    return openSocket(SOCK_STREAM, host, port);
}

ServerSockets openServerSockets(const std::string& host, std::uint16_t port, bool tcp, bool udp)
{
    ServerSockets sockets;
    if (!(tcp && udp && port == 0)) {
        sockets.listener = tcp ? openSocket(SOCK_STREAM, host, port) : -1;
        sockets.udp = udp ? openSocket(SOCK_DGRAM, host, port) : -1;
        // Read back from the socket, so a request for port 0 reports the port actually chosen.
        sockets.port = boundPort(tcp ? sockets.listener : sockets.udp);
        return sockets;
    }
    // The free TCP port may be taken for UDP; then another one is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        sockets.listener = openSocket(SOCK_STREAM, host, 0);
        sockets.port = boundPort(sockets.listener);
        // bindSocket rather than openSocket: a taken UDP port must not throw but lead to another
        // attempt.
        sockets.udp = bindSocket(SOCK_DGRAM, host, sockets.port);
        if (sockets.udp >= 0)
            return sockets;
        const int saved = errno;
        close(sockets.listener);
        errno = saved;
        if (errno != EADDRINUSE)
            break;
    }
    // Reached when an error other than EADDRINUSE stops the loop, or after 100 attempts; errno
    // still holds that last UDP error.
    failToBind(SOCK_DGRAM, host, 0);
}
