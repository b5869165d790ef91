/*
 * Encodes and decodes attendance records in their three fixed-size wire forms and works out which
 * form a log holds. appendRecord and decodeRecord share one byte layout per form; the PIN forms
 * carry the user id as a number, so pinOf converts it on the way out and decoding prints it back
 * as text. detectRecordForm takes the form from a known record count or, without one, tests each
 * candidate size on sampled records with isPlausible. datasetRecords checks and strips the u32
 * total that comes before the records.
 */
#include "sdk/protocol/AttendanceRecords.h"

#include "sdk/protocol/DeviceTime.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace protocol {

namespace {

// Text bytes of the user id in the 40-byte form; a longer id is cut on encoding, and decoding
// reads up to the first zero.
constexpr std::size_t UserIdSize = 24;
// Trailing bytes of the 40-byte form as terminals send them; their meaning is unknown.
constexpr std::uint8_t TftTail[8] = {0, 0, 0, 0, 0xFF, 0, 0, 0};

// Parses the whole user id as a decimal T; an empty id, a stray character or a value too large for
// T falls back to uid. "1234" gives 1234, while "12a", or "70000" for u16, gives record.uid.
template <typename T>
T pinOf(const AttendanceRecord& record)
{
    T pin = 0;
    const char* first = record.userId.data();
    const char* last = first + record.userId.size();
    const auto [end, error] = std::from_chars(first, last, pin);
    if (record.userId.empty() || error != std::errc() || end != last)
        return T(record.uid);
    return pin;
}

} // namespace

void appendRecord(Bytes& out, const AttendanceRecord& record, RecordForm form)
{
    // Filled in place and appended once: a simulator encodes a million of these at start.
    std::uint8_t r[40] = {};
    switch (form) {
    case RecordForm::Tft40:
        writeU16(r, record.uid);
        // An id shorter than 24 bytes leaves zeros after it, which decoding takes as its end.
        std::memcpy(r + 2, record.userId.data(), std::min(record.userId.size(), UserIdSize));
        r[26] = record.verify;
        writeU32(r + 27, record.time);
        r[31] = record.state;
        std::memcpy(r + 32, TftTail, sizeof TftTail);
        break;
    case RecordForm::Extended16:
        writeU32(r, pinOf<std::uint32_t>(record));
        writeU32(r + 4, record.time);
        r[8] = record.state;
        r[9] = record.verify;
        writeU32(r + 12, record.workCode);
        break;
    case RecordForm::Compact8:
        writeU16(r, pinOf<std::uint16_t>(record));
        r[2] = record.verify;
        writeU32(r + 3, record.time);
        r[7] = record.state;
        break;
    }
    // Only the form's size is appended from the 40-byte buffer, for example 8 bytes for Compact8.
    out.insert(out.end(), r, r + recordSize(form));
}

std::optional<ByteView> datasetRecords(ByteView dataset)
{
    // A dataset of 44 bytes whose total is 40 gives those 40 record bytes; a total of 39 or 41
    // gives nullopt.
    if (dataset.size() < 4)
        return std::nullopt;
    const std::uint32_t total = readU32(dataset, 0);
    if (total != dataset.size() - 4)
        return std::nullopt;
    return dataset.subspan(4, total);
}

std::optional<AttendanceRecord> decodeRecord(ByteView records, RecordForm form, std::size_t index)
{
    if (index >= recordCount(records, form))
        return std::nullopt;
    const ByteView r = records.subspan(index * recordSize(form), recordSize(form));
    AttendanceRecord record;
    switch (form) {
    case RecordForm::Tft40: {
        record.uid = readU16(r, 0);
        const auto text = r.subspan(2, UserIdSize);
        record.userId.assign(text.begin(), std::find(text.begin(), text.end(), std::uint8_t(0)));
        record.verify = r[26];
        record.time = readU32(r, 27);
        record.state = r[31];
        break;
    }
    case RecordForm::Extended16: {
        const std::uint32_t pin = readU32(r, 0);
        // Only the low 16 bits fit uid: a PIN of 70000 gives uid 4464 while userId keeps "70000".
        record.uid = std::uint16_t(pin);
        record.userId = std::to_string(pin);
        record.time = readU32(r, 4);
        record.state = r[8];
        record.verify = r[9];
        record.workCode = readU32(r, 12);
        break;
    }
    case RecordForm::Compact8: {
        record.uid = readU16(r, 0);
        record.userId = std::to_string(record.uid);
        record.verify = r[2];
        record.time = readU32(r, 3);
        record.state = r[7];
        break;
    }
    }
    return record;
}

bool isPlausible(const AttendanceRecord& record)
{
    // Enroll numbers are printable ASCII; this is what tells a 40-byte record from
    // others read at the wrong size, whose numbers and times often look fine.
    const bool printableId = !record.userId.empty()
        && std::all_of(record.userId.begin(), record.userId.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return printableId && record.state <= 5 && isEncodable(decodeDeviceTime(record.time));
}

namespace {

// Checks up to 256 records spread over the whole range; at most one in eight may fail.
bool mostlyPlausible(ByteView records, RecordForm form)
{
    const std::size_t count = recordCount(records, form);
    const std::size_t samples = std::min<std::size_t>(count, 256);
    std::size_t failures = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        // Spreads the samples evenly with both ends included: for 1000 records and 256 samples,
        // i=0 gives 0, i=1 gives 3 and i=255 gives 999; a single sample avoids dividing by zero.
        const std::size_t index = samples == 1 ? 0 : i * (count - 1) / (samples - 1);
        // index stays below count, so decodeRecord always yields a record here.
        if (!isPlausible(*decodeRecord(records, form, index)))
            ++failures;
    }
    // At most one failure in eight: 32 failures among 256 samples pass, 33 do not.
    return failures * 8 <= samples;
}

std::optional<RecordForm> formOfSize(std::size_t size)
{
    for (RecordForm form : {RecordForm::Tft40, RecordForm::Extended16, RecordForm::Compact8})
        if (recordSize(form) == size)
            return form;
    return std::nullopt;
}

} // namespace

std::optional<RecordForm> detectRecordForm(ByteView records, std::optional<std::int64_t> countFromFreeSizes,
                                           std::string_view platform)
{
    if (countFromFreeSizes) {
        const std::int64_t count = *countFromFreeSizes;
        // A zero count with empty records is Tft40; either one empty without the other means the
        // count and the log disagree.
        if (count == 0 || records.empty())
            return count == 0 && records.empty() ? std::optional(RecordForm::Tft40) : std::nullopt;
        // 4000 bytes with a count of 100 make 40 bytes each, so Tft40; a count of 300 leaves a
        // remainder, and a count of 50 makes 80 bytes, which is no form.
        if (count < 0 || records.size() % std::uint64_t(count) != 0)
            return std::nullopt;
        return formOfSize(records.size() / std::uint64_t(count));
    }
    if (records.empty())
        return RecordForm::Tft40;
    std::vector<RecordForm> candidates;
    // A TFT platform puts Tft40 at the front ahead of the size check, so it is tried first.
    if (platform.find("TFT") != std::string_view::npos)
        candidates.push_back(RecordForm::Tft40);
    // 80 bytes divide by 40, 16 and 8, so all three are tried in that order; 24 bytes divide only
    // by 8.
    for (RecordForm form : {RecordForm::Tft40, RecordForm::Extended16, RecordForm::Compact8})
        if (records.size() % recordSize(form) == 0)
            candidates.push_back(form);
    if (candidates.empty())
        return std::nullopt;
    for (RecordForm form : candidates)
        if (mostlyPlausible(records, form))
            return form;
    // Odd contents are the terminal's to explain; they never cost the whole log.
    return candidates.front();
}

} // namespace protocol
