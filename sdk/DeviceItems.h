#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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
    // A pick-list setting whose terminal keeps a code rather than the list position: the
    // code of each position there is one for, and the error number of writing any other.
    std::span<const std::int32_t> codes = {};
    std::int32_t uncodedWriteError = 0;
};
// Nothing outside 1-35.
std::optional<DeviceSetting> deviceSetting(std::int32_t item);

// The setting's value as the terminal keeps it: the code of a pick-list position, or the
// value itself. Nothing for a position without a code.
std::optional<std::int32_t> storedValue(const DeviceSetting& setting, std::int32_t value);
// The setting's value from what the terminal keeps: the position of a known code; any
// other value is given as it is, so the operator sees it.
std::int32_t settingValue(const DeviceSetting& setting, std::int32_t stored);
