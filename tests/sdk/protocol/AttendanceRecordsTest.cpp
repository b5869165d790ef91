/*
 * Tests the attendance record codec, which encodes with appendRecord and decodes with decodeRecord
 * in three record forms. They also cover datasetRecords' header check and detectRecordForm, which
 * picks a form from the byte count, an optional record count and the content. Record times come
 * from encodeDeviceTime, so expectations never spell out the packed time layout.
 */
#include "sdk/protocol/AttendanceRecords.h"
#include "sdk/protocol/DeviceTime.h"
#include "tests/sdk/protocol/Hex.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace testbytes;

namespace {

constexpr RecordForm AllForms[] = {RecordForm::Tft40, RecordForm::Extended16, RecordForm::Compact8};

std::uint32_t at(int y, int mo, int d, int h, int mi, int s)
{
    // The optional result is dereferenced unchecked, so only dates encodeDeviceTime accepts may be
    // passed.
    return *encodeDeviceTime({y, mo, d, h, mi, s});
}

Bytes recordsOf(const std::vector<AttendanceRecord>& records, RecordForm form)
{
    // Records are joined back to back with no header, the way decodeRecord and detectRecordForm
    // take them.
    Bytes out;
    for (const auto& r : records)
        appendRecord(out, r, form);
    return out;
}

TEST(AttendanceRecords, DecodesTheCapturedTftRecord)
{
    // uid 13, user "999111333", fingerprint, 2018-06-25 17:50:35, check-in.
    const Bytes wire = hex("0D 00 39 39 39 31 31 31 33 33 33 00 00 00 00 00"
                           "00 00 00 00 00 00 00 00 00 00 01 6B B3 68 23 00"
                           "00 00 00 00 FF 00 00 00");
    const AttendanceRecord expected{13, "999111333", 1, 0, at(2018, 6, 25, 17, 50, 35), 0};
    // Decoding the captured bytes and encoding the decoded record must both match, in each
    // direction.
    EXPECT_EQ(decodeRecord(wire, RecordForm::Tft40, 0), expected);
    EXPECT_EQ(recordsOf({expected}, RecordForm::Tft40), wire);
}

TEST(AttendanceRecords, RoundTripInEveryForm)
{
    // What each form keeps: the PIN forms carry the user id as a number, only 16 bytes
    // carry a work code, and 8 bytes keep 16 bits of PIN.
    const AttendanceRecord source{7, "54321", 2, 5, at(2099, 12, 31, 23, 59, 59), 77};
    const struct {
        RecordForm form;
        AttendanceRecord expected;
    } cases[] = {
        {RecordForm::Tft40, {7, "54321", 2, 5, source.time, 0}},
        {RecordForm::Extended16, {54321, "54321", 2, 5, source.time, 77}},
        {RecordForm::Compact8, {54321, "54321", 2, 5, source.time, 0}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = recordsOf({source, source}, c.form);
        // Two copies take exactly twice the form's size. Index 1 is the second copy, and index 2
        // lies past the end and gives no value.
        ASSERT_EQ(bytes.size(), 2 * recordSize(c.form));
        EXPECT_EQ(decodeRecord(bytes, c.form, 1), c.expected) << recordSize(c.form);
        EXPECT_FALSE(decodeRecord(bytes, c.form, 2).has_value()) << recordSize(c.form);
    }
}

TEST(AttendanceRecords, PinFormsFallBackToTheUidForNonNumericIds)
{
    const AttendanceRecord record{42, "A-17", 1, 0, 0, 0};
    // "A-17" has no numeric value, so the 16-byte form decodes the uid 42 as the user id text.
    EXPECT_EQ(decodeRecord(recordsOf({record}, RecordForm::Extended16), RecordForm::Extended16, 0)->userId, "42");
    // 70000 does not fit the 8-byte form's u16 PIN.
    const AttendanceRecord wide{42, "70000", 1, 0, 0, 0};
    EXPECT_EQ(decodeRecord(recordsOf({wide}, RecordForm::Compact8), RecordForm::Compact8, 0)->userId, "42");
}

TEST(AttendanceRecords, LongUserIdsAreCutToTheField)
{
    const AttendanceRecord record{1, std::string(30, '9'), 1, 0, 0, 0};
    // Thirty nines come back as twenty-four, the width of the 40-byte form's user id field.
    EXPECT_EQ(decodeRecord(recordsOf({record}, RecordForm::Tft40), RecordForm::Tft40, 0)->userId, std::string(24, '9'));
}

TEST(AttendanceRecords, DatasetHeaderMustMatchItsRecords)
{
    // The cases are a header too short to read, then a header that disagrees with the 40 bytes
    // after it, then one that matches them.
    EXPECT_FALSE(datasetRecords(hex("28 00 00")).has_value());
    EXPECT_FALSE(datasetRecords(join({hex("29 00 00 00"), zeros(40)})).has_value());
    EXPECT_EQ(datasetRecords(join({hex("28 00 00 00"), zeros(40)}))->size(), 40u);
    // A header that leaves records out would lose them without a word.
    EXPECT_FALSE(datasetRecords(join({hex("08 00 00 00"), zeros(40)})).has_value());
}

// Records a real terminal might hold: several users, times over a few years, states 0-5.
std::vector<AttendanceRecord> plausibleLog(std::size_t count)
{
    // User ids 1001 to 1050 beside uids 1 to 50, verify 0-2, states 0-5, and years 2019 to 2025.
    // Days stop at 28, so every date exists.
    std::vector<AttendanceRecord> log;
    for (std::size_t i = 0; i < count; ++i)
        log.push_back({std::uint16_t(i % 50 + 1), std::to_string(1000 + i % 50), std::uint8_t(i % 3),
                       std::uint8_t(i % 6), at(2019 + int(i % 7), int(i % 12) + 1, int(i % 28) + 1, int(i % 24), 7, 9),
                       0});
    return log;
}

TEST(RecordFormDetection, FindsEachFormWithAndWithoutTheCount)
{
    // 40 records: 1600 bytes divide by 40, 16 and 8, so only the content tells them apart.
    const auto log = plausibleLog(40);
    for (RecordForm form : AllForms) {
        const Bytes bytes = recordsOf(log, form);
        EXPECT_EQ(detectRecordForm(bytes, std::int64_t(log.size())), form) << recordSize(form);
        EXPECT_EQ(detectRecordForm(bytes, std::nullopt), form) << recordSize(form);
    }
}

TEST(RecordFormDetection, ACountThatDisagreesWithTheRecordsFitsNoForm)
{
    const Bytes bytes = recordsOf(plausibleLog(40), RecordForm::Tft40);
    // 1600 bytes hold 40, 100 or 200 records, so a count of 7 or 41 fits no form, 1600 would need
    // 1-byte records, and 0 and -40 fit none.
    for (std::int64_t count : {0, 7, 41, 1600, -40})
        EXPECT_FALSE(detectRecordForm(bytes, count).has_value()) << count;
    EXPECT_FALSE(detectRecordForm({}, 3).has_value());
}

TEST(RecordFormDetection, ACountThatFixesTheFormDecidesOverTheContent)
{
    // 10 x 8-byte records = 80 bytes = 2 x 40: a count of 2 says 40 bytes, whatever they hold.
    const Bytes bytes = recordsOf(plausibleLog(10), RecordForm::Compact8);
    // 80 bytes over a count of 2 makes 40 bytes a record. A count of 10 makes 8 bytes a record,
    // with a terminal name passed as well.
    EXPECT_EQ(detectRecordForm(bytes, 2), RecordForm::Tft40);
    EXPECT_EQ(detectRecordForm(bytes, 10, "YK100_TFT"), RecordForm::Compact8);
}

TEST(RecordFormDetection, ImplausibleContentsStillGetAForm)
{
    const Bytes garbage(80, 0xFF);  // every state 255, every year past 2099
    // 80 bytes over a count of 5 leaves only 16 bytes a record, whatever the content says.
    EXPECT_EQ(detectRecordForm(garbage, 5), RecordForm::Extended16);
    // With no count and content that fits no form, the largest size that divides is the one taken
    // in both of these cases.
    EXPECT_EQ(detectRecordForm(garbage, std::nullopt), RecordForm::Tft40);
    EXPECT_EQ(detectRecordForm(Bytes(48, 0xFF), std::nullopt), RecordForm::Extended16);  // 48 = 3 x 16
}

TEST(RecordFormDetection, GivesUpWhenNoSizeDivides)
{
    // An empty log with a count of 0 still gets the 40-byte form. Twelve bytes divide by none of
    // 40, 16 or 8.
    EXPECT_EQ(detectRecordForm({}, 0), RecordForm::Tft40);
    EXPECT_FALSE(detectRecordForm(Bytes(12, 0), 1).has_value());
    EXPECT_FALSE(detectRecordForm(Bytes(12, 0), std::nullopt).has_value());
}

} // namespace
