#pragma once
#include "sdk/protocol/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Reply to CMD_GET_FREE_SIZES (§11): an array of i32 LE counters and capacities.
namespace protocol {

inline constexpr std::size_t FreeSizesFieldCount = 23;  // 92 bytes, as one TFT unit sends

// Indices into the array; the others are reserved.
enum FreeSizesField : std::size_t {
    FreeUsers = 4,
    FreeFingerprints = 6,
    FreeAttendanceRecords = 8,
    FreeOpLogRecords = 10,
    FreeAdmins = 12,
    FreePasswords = 13,
    FreeFingerprintCapacity = 14,
    FreeUserCapacity = 15,
    FreeAttendanceCapacity = 16,
    FreeRemainingFingerprints = 17,
    FreeRemainingUsers = 18,
    FreeRemainingAttendance = 19,
    FreeFaces = 20,
    FreeFaceCapacity = 22,
};

using FreeSizes = std::array<std::int32_t, FreeSizesFieldCount>;

Bytes encodeFreeSizes(const FreeSizes& fields);
// The field at `index`, or nullopt when the reply is too short to hold it (other
// generations may send fewer fields).
std::optional<std::int32_t> freeSizesField(ByteView data, std::size_t index);

} // namespace protocol
