#include "sdk/transport/UdpTransport.h"

#include <cerrno>
#include <sys/socket.h>

TransportStatus UdpTransport::open(const Deadline&)
{
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return TransportStatus::Failed;
    adopt(fd);
    // A bulk transfer arrives as a burst of datagrams; room for a whole range avoids drops.
    const int bufferBytes = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&endpoint_), sizeof endpoint_) != 0) {
        const auto status = statusOfErrno(errno);
        close();
        return status;
    }
    return TransportStatus::Ok;
}
