/*
 * Builds and splits NUL-terminated option texts. Parsing stops at the first NUL, so any bytes
 * after it are ignored.
 */
#include "sdk/protocol/OptionText.h"

#include <algorithm>

namespace protocol {

Bytes encodeOptionName(std::string_view name)
{
    Bytes out;
    appendText(out, name);
    out.push_back(0);
    return out;
}

Bytes encodeOptionPair(std::string_view name, std::string_view value)
{
    Bytes out;
    appendText(out, name);
    out.push_back('=');
    appendText(out, value);
    out.push_back(0);
    return out;
}

std::string parseOptionName(ByteView data)
{
    const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
    return std::string(data.begin(), end);
}

std::optional<OptionPair> parseOptionPair(ByteView data)
{
    const std::string text = parseOptionName(data);
    // Only the first '=' splits, so "A=b=c" gives name "A" and value "b=c"; an empty name or value
    // is kept as empty.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return OptionPair{text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace protocol
