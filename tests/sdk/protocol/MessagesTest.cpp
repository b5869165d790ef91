/*
 * Tests the payload codecs carried inside packets: option "name=value" text, fields of the
 * free-sizes block, and the bulk-transfer selector, data-stat, read-range and prepare-data
 * messages. They are checked against literal bytes and by round trip, and short input must be
 * refused.
 */
#include "sdk/protocol/BulkTransfer.h"
#include "sdk/protocol/Commands.h"
#include "sdk/protocol/FreeSizes.h"
#include "sdk/protocol/OptionText.h"
#include "tests/sdk/protocol/Hex.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace testbytes;

namespace {

TEST(OptionText, ParsesRepliesTolerantly)
{
    const struct {
        const char* what;
        Bytes data;
        std::optional<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"usual reply", join({text("~Platform=YK100_TFT"), zeros(1)}), {{"~Platform", "YK100_TFT"}}},
        {"no NUL", text("LockOn=5"), {{"LockOn", "5"}}},
        {"value holding '='", join({text("X=a=b"), zeros(1)}), {{"X", "a=b"}}},
        {"empty value", join({text("IPAddress="), zeros(1)}), {{"IPAddress", ""}}},
        {"junk after the NUL", join({text("A=1"), zeros(1), text("=junk")}), {{"A", "1"}}},
        {"no '='", join({text("WorkCode"), zeros(1)}), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    // The name runs to the first '=' and the value from there to the first NUL or the end of data.
    // A later '=' therefore stays in the value, bytes after the NUL are ignored, and data with no
    // '=' gives no pair.
    for (const auto& c : cases) {
        const auto parsed = parseOptionPair(c.data);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.what;
        if (parsed) {
            EXPECT_EQ(parsed->name, c.expected->first) << c.what;
            EXPECT_EQ(parsed->value, c.expected->second) << c.what;
        }
    }
    EXPECT_EQ(parseOptionName(join({text("~OS"), zeros(1)})), "~OS");
    EXPECT_EQ(parseOptionName(text("~OS")), "~OS");
}

TEST(FreeSizes, ReadsOnlyFieldsThatArePresent)
{
    FreeSizes fields{};
    fields[FreeAttendanceRecords] = 1234;
    fields[FreeRemainingAttendance] = -1;
    fields[FreeFaceCapacity] = 0x7FFFFFFF;
    // 92 bytes are 23 four-byte fields, so index 23 is already past the end. The values -1 and
    // 0x7FFFFFFF show that fields read back as signed 32-bit numbers.
    const Bytes data = encodeFreeSizes(fields);
    ASSERT_EQ(data.size(), 92u);
    EXPECT_EQ(freeSizesField(data, FreeAttendanceRecords), 1234);
    EXPECT_EQ(freeSizesField(data, FreeRemainingAttendance), -1);
    EXPECT_EQ(freeSizesField(data, FreeFaceCapacity), 0x7FFFFFFF);
    EXPECT_FALSE(freeSizesField(data, 23).has_value());

    // Field 7 ends at byte 32 and reads 0 because it was never set. Any field whose four bytes are
    // not all inside the 35 is absent, so FreeAttendanceRecords must lie at index 8 or later.
    const ByteView shorter(data.data(), 35);  // eight whole fields and part of the ninth
    EXPECT_EQ(freeSizesField(shorter, 7), 0);
    EXPECT_FALSE(freeSizesField(shorter, FreeAttendanceRecords).has_value());
}

TEST(BulkTransfer, MessagesMatchTheDocumentedBytes)
{
    // The selector's second byte is the table's read command, 0x0D for the attendance log, as the
    // parse test below confirms. encodeDataStat writes the size twice as a little-endian u32
    // within 13 bytes, and a read range is the offset followed by the size.
    EXPECT_EQ(attendanceSelector(), hex("01 0D 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(encodeTableSelector({9, 5}), hex("01 09 00 05 00 00 00 00 00 00 00"));  // users
    EXPECT_EQ(encodeDataStat(124), hex("00 7C 00 00 00 7C 00 00 00 00 00 00 00"));
    EXPECT_EQ(encodeReadRange({0, 124}), hex("00 00 00 00 7C 00 00 00"));
    EXPECT_EQ(encodePrepareData(124), hex("7C 00 00 00 10 00 00 00"));
}

TEST(BulkTransfer, ParsersRoundTripAndRefuseShortData)
{
    const auto selector = parseTableSelector(attendanceSelector());
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->readCommand, cmd::AttLogRrq);
    EXPECT_EQ(parseDataStat(encodeDataStat(40000044)), 40000044u);
    const auto range = parseReadRange(encodeReadRange({65536, 16384}));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->offset, 65536u);
    EXPECT_EQ(range->size, 16384u);
    EXPECT_EQ(parsePrepareData(encodePrepareData(7)), 7u);

    // Each parser refuses data shorter than its fixed message, and the selector parser also
    // refuses a first byte other than 01.
    EXPECT_FALSE(parseTableSelector(hex("01 0D 00")));
    EXPECT_FALSE(parseTableSelector(hex("02 0D 00 00 00 00 00 00 00 00 00")));
    EXPECT_FALSE(parseDataStat(hex("00 7C 00 00")));
    EXPECT_FALSE(parseReadRange(hex("00 00 00 00 7C 00 00")));
    EXPECT_FALSE(parsePrepareData(hex("7C 00 00")));
}

} // namespace
