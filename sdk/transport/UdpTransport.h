#pragma once
#include <netinet/in.h>

#include "sdk/transport/DescriptorTransport.h"

// A connected UDP socket: it only hears the terminal it was opened for, and one send is
// one datagram.
class UdpTransport final : public DescriptorTransport {
public:
    // Every reply fits: the protocol caps a packet well below the largest UDP datagram.
    static constexpr std::size_t LargestDatagram = 65536;

    explicit UdpTransport(const sockaddr_in& endpoint, const WaitInterrupt* interrupt = nullptr)
        : DescriptorTransport(Kind::Socket, interrupt), endpoint_(endpoint) {}

    TransportStatus open(const Deadline& deadline) override;
    std::size_t largestFrame() const override { return LargestDatagram; }
    std::uint32_t bytesPerSecond() const override { return 0; }

private:
    sockaddr_in endpoint_;
};
