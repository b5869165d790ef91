/*
 * Test helpers that build protocol::Bytes fixtures from hex pairs, raw characters, concatenation
 * and runs of zeros, so expected wire bytes can be written as they appear in captures.
 */
#pragma once
#include "sdk/protocol/Bytes.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Builds byte fixtures from hex text ("D0 07 3C 6A", spaces ignored) and plain text.
namespace testbytes {

inline protocol::Bytes hex(std::string_view digits)
{
    protocol::Bytes out;
    std::string pair;
    // Only spaces are skipped, and digits are taken two at a time, so a trailing unpaired digit is
    // dropped without notice.
    for (char c : digits) {
        if (c == ' ')
            continue;
        pair += c;
        if (pair.size() == 2) {
            out.push_back(std::uint8_t(std::stoul(pair, nullptr, 16)));
            pair.clear();
        }
    }
    return out;
}

inline protocol::Bytes text(std::string_view chars)
{
    // Copies the characters only and adds no NUL terminator, which is why fixtures append zeros(1)
    // themselves.
    return protocol::Bytes(chars.begin(), chars.end());
}

inline protocol::Bytes join(std::initializer_list<protocol::Bytes> parts)
{
    protocol::Bytes out;
    // Parts are appended in list order.
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline protocol::Bytes zeros(std::size_t count)
{
    return protocol::Bytes(count, 0);
}

} // namespace testbytes
