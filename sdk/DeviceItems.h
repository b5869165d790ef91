#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

// Where the numbered status items and device settings of the terminal interface live on
// these terminals.

// The CMD_GET_FREE_SIZES field of status item 1-12; nothing for other items.
std::optional<std::size_t> freeSizesFieldOfStatusItem(std::int32_t item);

// How device setting 1-35 is kept.
struct DeviceSetting {
    enum class Kind {
        Option,   // an option of the terminal, read and written by name
        Fixed,    // the same on every terminal: reads give `fixedValue`, writes fail
        Missing,  // the terminals do not report it: reads and writes fail
    };
    Kind kind = Kind::Missing;
    const char* option = nullptr;
    std::int32_t fixedValue = 0;
};
// Nothing outside 1-35.
std::optional<DeviceSetting> deviceSetting(std::int32_t item);

// Device setting 9 is a pick-list index on the PC side and a rate on the terminal.
inline constexpr std::int32_t kBaudRateSetting = 9;
std::optional<std::int32_t> baudRateOfIndex(std::int32_t index);
std::optional<std::int32_t> indexOfBaudRate(std::int32_t baudRate);
