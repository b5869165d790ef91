#pragma once
#include "sdk/protocol/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

// Option texts (§10.1): a read asks with "Name\0"; the reply and a write carry "Name=Value\0".
namespace protocol {

struct OptionPair {
    std::string name;
    std::string value;
};

// "Name\0"
Bytes encodeOptionName(std::string_view name);
// "Name=Value\0"
Bytes encodeOptionPair(std::string_view name, std::string_view value);

// The text up to the first NUL (or all of it when there is none).
std::string parseOptionName(ByteView data);
// Splits the text up to the first NUL at its first '='; a missing NUL is tolerated.
// nullopt when there is no '='.
std::optional<OptionPair> parseOptionPair(ByteView data);

} // namespace protocol
