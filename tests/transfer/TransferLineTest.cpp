/*
 * Checks formatTransferLine on fixed records: the field order, padding to minimum widths without
 * cutting wider or negative values, and the ConversionError text for enroll numbers that are not
 * integer text. record fills a DownloadedRecord with month 3, day 5, time 8:07:09 and work code 0,
 * and varies only the enroll number, verify mode, state and year.
 */
#include "transfer/TransferLine.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

DownloadedRecord record(const char* enroll, int32_t verify = 1, int32_t state = 0, int32_t year = 2024)
{
    return {enroll, verify, state, year, 3, 5, 8, 7, 9, 0};
}

TEST(FormatTransferLine, FieldsInOrderWithMinimumWidths)
{
    const struct {
        const char* what;
        int32_t machine;
        DownloadedRecord record;
        const char* line;
    } cases[] = {
        {"the example", 0, record("123"), "00000 0000000123 00001 00000 2024/03/05 08:07:09 0000000000\r\n"},
        {"machine 7, leading blanks", 7, record("  42"), "00007 0000000042 00001 00000 2024/03/05 08:07:09 0000000000\r\n"},
        {"negative enroll number", 0, record("-5"), "00000 00000000-5 00001 00000 2024/03/05 08:07:09 0000000000\r\n"},
        {"hexadecimal enroll number", 0, record("$1F"), "00000 0000000031 00001 00000 2024/03/05 08:07:09 0000000000\r\n"},
        {"year 0 shifts the line left", 0, record("1", 1, 0, 0), "00000 0000000001 00001 00000 0/03/05 08:07:09 0000000000\r\n"},
        {"wide and negative values are not cut", 123456, {"2147483647", -1, 100000, -2024, 123, -4, 24, 60, 61, -2147483647 - 1},
         "123456 2147483647 000-1 100000 -2024/123/-4 24:60:61 -2147483648\r\n"},
        {"every field at its widest", -2147483647 - 1,
         {"-2147483648", -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
          -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
         "-2147483648 -2147483648 -2147483648 -2147483648 -2147483648/-2147483648/-2147483648 "
         "-2147483648:-2147483648:-2147483648 -2147483648\r\n"},
    };
    // Lines compare as bytes, CR LF included, and the case name is printed on a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(formatTransferLine(c.machine, c.record).bytes().toByteArray(), QByteArray(c.line)) << c.what;
}

TEST(FormatTransferLine, AnEnrollNumberThatIsNotIntegerTextIsRefused)
{
    // Refused forms: empty text, a trailing or inner blank, a lone sign, and 2147483648, one past
    // the int32 maximum. Leading blanks are accepted, as the other test shows.
    for (const char* enroll : {"", "12a", "123 ", "2147483648", "-", "1 2"}) {
        try {
            formatTransferLine(0, record(enroll));
            ADD_FAILURE() << "accepted '" << enroll << "'";
        } catch (const ConversionError& error) {
            // The message quotes the refused text exactly, so an empty enroll number gives two
            // adjacent quotes.
            EXPECT_EQ(error.what(), "'" + std::string(enroll) + "' is not a valid integer value");
        }
    }
}

}   // namespace
