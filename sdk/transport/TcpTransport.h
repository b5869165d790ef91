#pragma once
#include <netinet/in.h>

#include "sdk/transport/DescriptorTransport.h"

// A TCP connection to a terminal, with Nagle's delay off: the protocol is request and
// reply, and every packet should leave at once.
class TcpTransport final : public DescriptorTransport {
public:
    explicit TcpTransport(const sockaddr_in& endpoint, const WaitInterrupt* interrupt = nullptr)
        : DescriptorTransport(Kind::Socket, interrupt), endpoint_(endpoint) {}

    // Connects without blocking beyond the deadline; Refused and Timeout tell the caller
    // that trying UDP instead is worthwhile.
    TransportStatus open(const Deadline& deadline) override;
    std::size_t largestFrame() const override { return 0; }
    std::uint32_t bytesPerSecond() const override { return 0; }

private:
    sockaddr_in endpoint_;
};
