#pragma once
#include <string>

// A pseudo-terminal standing in for the terminal's serial port. Clients open the slave
// through a symbolic link; the simulator speaks on the master side.
class SerialLink {
public:
    // Opens the pair in raw mode and links `linkPath` to the slave (an existing link is
    // replaced). Throws std::runtime_error naming the failing step.
    explicit SerialLink(const std::string& linkPath);
    // Removes the link and closes both sides.
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    int masterFd() const { return master_; }
    const std::string& linkPath() const { return linkPath_; }

private:
    std::string linkPath_;
    int master_ = -1;
    // Held open so that a client closing its side leaves the line usable, without
    // hang-ups or I/O errors on the master.
    int slave_ = -1;
};
