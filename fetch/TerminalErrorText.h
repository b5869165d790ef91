#pragma once
#include <cstdint>
#include <string>

// A terminal layer's error number with its meaning: "error -3 (timeout)",
// "error 2005 (comm key required)".
std::string terminalErrorText(std::int32_t errorNumber);
