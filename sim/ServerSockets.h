#pragma once
#include <cstdint>
#include <string>

// The simulator's listening sockets, non-blocking. Each opener throws std::runtime_error
// naming the address when it cannot bind.

// A TCP socket listening on host:port.
int openListener(const std::string& host, std::uint16_t port);

// The TCP listener and the UDP socket a terminal serves on, either of them skipped (-1)
// when not wanted. Port 0 picks a free port, the same for both, so a client falling back
// from TCP to UDP finds the terminal on the port it had.
struct ServerSockets {
    int listener = -1;
    int udp = -1;
    std::uint16_t port = 0;
};
ServerSockets openServerSockets(const std::string& host, std::uint16_t port, bool tcp, bool udp);
