#pragma once
#include "sdk/protocol/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Attendance records (§12). A dataset is a u32 byte total followed by records of one form,
// packed back to back. Records are decoded one at a time from the raw bytes, so a client
// can keep a million of them as one buffer.
namespace protocol {

enum class RecordForm : std::size_t {
    Tft40 = 40,       // uid, 24-byte user id text, verify, time, state, 8 unknown bytes
    Extended16 = 16,  // u32 PIN, time, state, verify, 2 reserved, u32 work code
    Compact8 = 8,     // u16 PIN, verify, time, state
};

inline constexpr std::size_t recordSize(RecordForm form) { return std::size_t(form); }

struct AttendanceRecord {
    // Internal user index (40-byte form). The 16- and 8-byte forms carry a numeric PIN
    // instead; decoding gives it as `userId` text and its low 16 bits here.
    std::uint16_t uid = 0;
    std::string userId;       // enroll number; the 40-byte form holds at most 24 bytes
    std::uint8_t verify = 0;  // 0 password, 1 fingerprint, 2 card, ...
    std::uint8_t state = 0;   // 0 check-in ... 5 overtime-out
    std::uint32_t time = 0;   // device time (§9)
    std::uint32_t workCode = 0;  // only the 16-byte form carries it

    friend bool operator==(const AttendanceRecord&, const AttendanceRecord&) = default;
};

// Appends one record. For the PIN forms the user id must be a decimal number that fits
// the field (u32, or u16 in the 8-byte form); otherwise `uid` is written as the PIN.
void appendRecord(Bytes& out, const AttendanceRecord& record, RecordForm form);

// The record bytes of a dataset: the `total` bytes after the u32 header. nullopt when the
// dataset is not exactly as long as its header says: records would be lost or made up.
std::optional<ByteView> datasetRecords(ByteView dataset);

inline std::size_t recordCount(ByteView records, RecordForm form)
{
    return records.size() / recordSize(form);
}

// The record at `index`; nullopt when index >= recordCount().
std::optional<AttendanceRecord> decodeRecord(ByteView records, RecordForm form, std::size_t index);

// A non-empty printable user id, a time in 2000-2099 and a state 0-5.
bool isPlausible(const AttendanceRecord& record);

// Tells which form `records` holds (§12.5). A count from the free sizes decides alone,
// whatever the records hold: the form that makes the byte total that many records, and
// nullopt when none does (the count and the log disagree). Without a count the forms whose
// size divides the total are tried, a "TFT" platform's 40 bytes first, then 40, 16 and 8:
// the first whose sampled records are nearly all plausible is taken, else the first of
// them. Empty records give Tft40; nullopt when no size divides.
std::optional<RecordForm> detectRecordForm(ByteView records, std::optional<std::int64_t> countFromFreeSizes,
                                           std::string_view platform = {});

} // namespace protocol
