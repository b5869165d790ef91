/*
 * Turns an address text and a port into a sockaddr_in. It trims spaces and tabs and accepts only
 * what inet_pton takes for AF_INET.
 */
#include "sdk/transport/Ipv4Endpoint.h"

#include <arpa/inet.h>

std::optional<sockaddr_in> parseIpv4Endpoint(const std::string& address, std::int32_t port)
{
    if (port < 1 || port > 65535)
        return std::nullopt;
    const auto first = address.find_first_not_of(" \t");
    // Empty or all-blank text fails here, before trimming would index past the text.
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = address.find_last_not_of(" \t");
    const std::string trimmed = address.substr(first, last - first + 1);

    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    // The range check above guarantees the cast keeps the value, and htons puts it in network
    // order.
    endpoint.sin_port = htons(std::uint16_t(port));
    if (::inet_pton(AF_INET, trimmed.c_str(), &endpoint.sin_addr) != 1)
        return std::nullopt;
    return endpoint;
}
