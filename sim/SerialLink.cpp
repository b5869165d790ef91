/*
 * Builds a pseudo-terminal pair. It opens the master, unlocks and names the slave, keeps the slave
 * open in raw mode, and then publishes the slave through a symbolic link. The destructor removes
 * the link and closes both descriptors.
 */
#include "sim/SerialLink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& step)
{
    throw std::runtime_error("serial link: " + step + ": " + std::strerror(errno));
}

} // namespace

SerialLink::SerialLink(const std::string& linkPath)
    : linkPath_(linkPath)
{
    struct stat existing {};
    // Only a symbolic link may be replaced; any other file at the path stops construction.
    if (lstat(linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        errno = EEXIST;
        fail(linkPath + " exists and is not a link");
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0)
        fail("posix_openpt");
    char slaveName[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, slaveName, sizeof slaveName) != 0) {
        close(master_);
        fail("pseudo-terminal setup");
    }
    slave_ = open(slaveName, O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings {};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0) {
        if (slave_ >= 0)
            close(slave_);
        close(master_);
        fail(std::string("open ") + slaveName);
    }
    cfmakeraw(&settings);
    tcsetattr(slave_, TCSANOW, &settings);

    // The link is made under a temporary name and renamed over linkPath, so the path names either
    // the old link or the new one, never nothing.
    const std::string temporary = linkPath + ".new";
    unlink(temporary.c_str());
    if (symlink(slaveName, temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
        close(slave_);
        close(master_);
        fail("link " + linkPath);
    }
}

SerialLink::~SerialLink()
{
    unlink(linkPath_.c_str());
    close(slave_);
    close(master_);
}
