/*
 * Wraps an eventfd counter: raise adds one so the descriptor polls readable, and lower reads the
 * counter back to zero; the atomic flag holds the same state for raised().
 */
#include "sdk/transport/WaitInterrupt.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

WaitInterrupt::WaitInterrupt()
    : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

WaitInterrupt::~WaitInterrupt()
{
    ::close(fd_);
}

void WaitInterrupt::raise()
{
    raised_ = true;
    const std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
}

void WaitInterrupt::lower()
{
    raised_ = false;
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);  // empties the counter, or finds it empty
}
