#include "sdk/transport/SerialTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

std::optional<std::string> serialPortPath(std::int32_t comPort, const std::filesystem::path& linkDirectory)
{
    if (comPort < 1)
        return std::nullopt;
    const std::string linked = (linkDirectory / ("COM" + std::to_string(comPort))).string();
    struct stat entry {};
    // lstat: a dangling link still names the port the operator chose; opening it then
    // reports the port as missing instead of quietly trying another device.
    if (!linkDirectory.empty() && ::lstat(linked.c_str(), &entry) == 0)
        return linked;
    return "/dev/ttyS" + std::to_string(comPort - 1);
}

namespace {

std::optional<speed_t> speedOf(std::int32_t baudRate)
{
    switch (baudRate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return std::nullopt;
    }
}

} // namespace

TransportStatus SerialTransport::open(const Deadline&)
{
    close();
    const auto speed = speedOf(baudRate_);
    if (!speed)
        return TransportStatus::BadEndpoint;
    const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return statusOfErrno(errno);
    adopt(fd);

    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        const auto status = errno == ENOTTY ? TransportStatus::NoSuchPort : statusOfErrno(errno);
        close();
        return status;
    }
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    // With VMIN 0 a read finding nothing returns 0, which would look like a hang-up;
    // with VMIN 1 and O_NONBLOCK it reports EAGAIN, and 0 means the line is gone.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, *speed);
    ::cfsetospeed(&settings, *speed);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        const auto status = statusOfErrno(errno);
        close();
        return status;
    }
    // Whatever the line held before this session is not an answer to it.
    ::tcflush(fd, TCIOFLUSH);
    return TransportStatus::Ok;
}
