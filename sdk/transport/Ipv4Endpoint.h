#pragma once
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <string>

// A dotted IPv4 address (surrounding blanks ignored) and a port 1-65535 as a socket
// address; nothing when either cannot be used. Names are not looked up.
std::optional<sockaddr_in> parseIpv4Endpoint(const std::string& address, std::int32_t port);
