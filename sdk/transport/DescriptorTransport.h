#pragma once
#include "sdk/transport/Transport.h"
#include "sdk/transport/WaitInterrupt.h"

// The part every transport shares: a non-blocking file descriptor, waited on with poll(2)
// up to a deadline. Subclasses open the descriptor; sockets and terminal devices differ
// only there. Waits for the terminal (connecting, receiving) end in Cancelled while the
// interrupt given at construction is raised; sending is never cut short, so no packet goes
// out half-way.
class DescriptorTransport : public Transport {
public:
    ~DescriptorTransport() override;

    void close() override;
    TransportStatus send(std::span<const std::uint8_t> bytes, const Deadline& deadline) override;
    TransportStatus receive(std::span<std::uint8_t> buffer, std::size_t& received,
                            const Deadline& deadline) override;

protected:
    enum class Kind { Socket, Device };
    DescriptorTransport(Kind kind, const WaitInterrupt* interrupt) : kind_(kind), interrupt_(interrupt) {}

    // Takes ownership of an open, non-blocking descriptor.
    void adopt(int fd);
    int fd() const { return fd_; }
    // Waits until the descriptor is ready for `events`; Ok, Timeout, Failed, or Cancelled
    // when `interruptible`.
    TransportStatus waitFor(short events, const Deadline& deadline, bool interruptible) const;
    static TransportStatus statusOfErrno(int error);

private:
    Kind kind_;
    const WaitInterrupt* interrupt_;
    int fd_ = -1;
};
