/*
 * Checks the terminal list's on-disk format and the reading and writing of the list file. Each
 * record is 68 bytes: five fields, and each field is a length byte followed by a fixed text area
 * of 3, 30, 15, 5 or 10 bytes, with the text in code page 1254. The format tests build records
 * byte by byte with field and record, then compare them against decodeTerminalList and
 * encodeTerminalList. The fixture tests run readTerminalList and writeTerminalList on files in a
 * temporary folder. They use WithoutPrivileges where permissions must take effect on a root run,
 * and compare the FileError texts that fileErrorOf catches.
 */
#include "terminals/TerminalListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

namespace {

// One field as stored: a length byte, then the text area of size bytes, filled out with fill.
QByteArray field(int length, const QByteArray& area, int size, char fill = '\0')
{
    // A field takes 1 + size bytes. For "Depo" in the 30-byte name area, that is the length byte
    // 4, the four text bytes, then 26 fill bytes.
    return char(length) + area + QByteArray(size - area.size(), fill);
}

// A record with each text stored exactly (the texts already in code page 1254).
QByteArray record(const QByteArray& number, const QByteArray& name, const QByteArray& address,
                  const QByteArray& port, const QByteArray& baud, char fill = '\0')
{
    // The areas of 3, 30, 15, 5 and 10 bytes, plus one length byte each, give 68 bytes per record,
    // the size every other count here is built on.
    return field(number.size(), number, 3, fill) + field(name.size(), name, 30, fill)
           + field(address.size(), address, 15, fill) + field(port.size(), port, 5, fill)
           + field(baud.size(), baud, 10, fill);
}

// Builds the row the decoder should give, from UTF-8 literals in field order: number, name,
// address, port, baud rate.
TerminalRow row(const char* number, const char* name, const char* address, const char* port, const char* baud)
{
    return {QString::fromUtf8(number), QString::fromUtf8(name), QString::fromUtf8(address),
            QString::fromUtf8(port), QString::fromUtf8(baud)};
}

TEST(DecodeTerminalList, TakesWholeRecordsInFileOrder)
{
    // The second record is padded with 'x' to show that bytes past a field's length are dropped.
    // The third record is all empty but still counts as a record.
    const QByteArray three = record("1", "Giri\xfe", "10.0.0.5", "4370", "115200")
                             + record("2", "Depo", "", "3", "9600", 'x') + record("", "", "", "", "");
    const std::vector<TerminalRow> expected = {row("1", "Giriş", "10.0.0.5", "4370", "115200"),
                                               row("2", "Depo", "", "3", "9600"), row("", "", "", "", "")};
    const struct {
        const char* what;
        QByteArray bytes;
        size_t rows;
    } cases[] = {
        {"three records", three, 3},
        {"no bytes", {}, 0},
        {"150 bytes: two records and 14 bytes ignored", three.left(150), 2},
        {"67 bytes", three.left(67), 0},
    };
    // 150 bytes hold two 68-byte records with 14 bytes left over, and 67 bytes hold no whole
    // record. A trailing partial record is dropped, not read as a short row.
    for (const auto& c : cases) {
        const std::vector<TerminalRow> rows = decodeTerminalList(c.bytes);
        EXPECT_EQ(rows, std::vector<TerminalRow>(expected.begin(), expected.begin() + c.rows)) << c.what;
    }
}

TEST(DecodeTerminalList, LengthBytesAboveTheFieldAreClampedToIt)
{
    // Every byte 0xFF: each length says 255, so each text is its whole area of "ÿ" (0xFF in 1254)
    // and nothing of the next field is taken.
    const std::vector<TerminalRow> rows = decodeTerminalList(QByteArray(68, '\xff'));
    // 68 bytes is exactly one record, so there is exactly one row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (TerminalRow{QString(3, u'ÿ'), QString(30, u'ÿ'), QString(15, u'ÿ'), QString(5, u'ÿ'),
                                    QString(10, u'ÿ')}));

    // A length of 4 in the 3-byte number field stops before the name's length byte.
    QByteArray bytes = record("123", "Ad", "", "", "");
    bytes[0] = 4;
    EXPECT_EQ(decodeTerminalList(bytes)[0].number, "123");
}

TEST(EncodeTerminalList, CutsEachTextToItsFieldInBytes)
{
    const struct {
        const char* what;
        TerminalRow row;
        QByteArray stored;
    } cases[] = {
        {"short texts", row("1", "Kapı", "10.0.0.5", "4370", "115200"),
         record("1", "Kap\xfd", "10.0.0.5", "4370", "115200")},
        {"1234 as the Turkish locale shows it", row("1.234", "A", "", "", ""), record("1.2", "A", "", "", "")},
        {"a 40-character name", row("1", "Çalışanların Giriş Kapısı Merkez Binası2", "", "", ""),
         record("1", "\xc7" "al\xfd\xfe" "anlar\xfdn Giri\xfe Kap\xfds\xfd Merk", "", "", "")},
        {"the longest dotted address", row("", "", "255.255.255.255", "", ""),
         record("", "", "255.255.255.255", "", "")},
        {"a 16-character address", row("", "", "255.255.255.2550", "", ""),
         record("", "", "255.255.255.255", "", "")},
        {"port and baud rate", row("", "", "", "123456", "12345678901"), record("", "", "", "12345", "1234567890")},
        {"letters 1254 cannot hold", row("ЖЖЖЖ", "日本", "", "", ""), record("???", "??", "", "", "")},
        {"an empty row", row("", "", "", "", ""), QByteArray(68, '\0')},
    };
    // Each case encodes a one-row list, so the expected bytes are a single 68-byte record.
    for (const auto& c : cases)
        EXPECT_EQ(encodeTerminalList({c.row}), c.stored) << c.what;
}

TEST(EncodeTerminalList, TurkishLettersRoundTrip)
{
    const TerminalRow turkish = row("ĞÜŞ", "İıÖöÇçĞğÜüŞş Kapı", "", "", "");
    // Two records give 136 bytes. The number field starts with its length 3 and holds one byte per
    // letter, and decoding gives both rows back unchanged.
    const QByteArray bytes = encodeTerminalList({turkish, turkish});
    EXPECT_EQ(bytes.size(), 136);
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x03\xd0\xdc\xde"));
    EXPECT_EQ(decodeTerminalList(bytes), (std::vector<TerminalRow>{turkish, turkish}));
}

// Each test gets its own temporary folder. On a root run the folder is handed to the unprivileged
// user, so WithoutPrivileges scopes can still create and replace files in it.
class TerminalListFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        giveToUnprivileged(dir);
    }
    QString path(const char* name = "TermList.lst") const { return dir.filePath(name); }
    void writeBytes(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString& file) const
    {
        QFile f(file);
        // Returns a marker rather than empty bytes, so an unreadable file cannot pass for an empty
        // list.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static std::vector<TerminalRow> readAll(const QString& file, ListAccess access = ListAccess::ReadWrite)
    {
        std::vector<TerminalRow> rows;
        readTerminalList(file, access, [&](const TerminalRow& r) { rows.push_back(r); });
        return rows;
    }
    // Gives the text of the FileError the action throws, or "no error". Any other exception
    // reaches the test unchanged.
    static std::string fileErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const FileError& error) {
            return error.what();
        }
        return "no error";
    }

    QTemporaryDir dir;
};

TEST_F(TerminalListFileTest, ReadNeedsAnExistingFileItMayWrite)
{
    // A missing list is an error, and reading it must not create it.
    EXPECT_EQ(fileErrorOf([&] { readAll(path()); }), "File not found");
    EXPECT_FALSE(QFile::exists(path()));

    // The folder's own path exists but is not a file, and reading it is refused as access denied.
    EXPECT_EQ(fileErrorOf([&] { readAll(dir.path()); }), "File access denied");

    writeBytes(path(), record("1", "A", "", "", ""));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadOther);
    // For the unprivileged user, the read-only list is refused under the default read-write access
    // but read under ListAccess::ReadOnly.
    WithoutPrivileges unprivileged;
    EXPECT_EQ(fileErrorOf([&] { readAll(path()); }), "File access denied");
    EXPECT_EQ(readAll(path(), ListAccess::ReadOnly), std::vector<TerminalRow>{row("1", "A", "", "", "")})
        << "a reader that never saves needs only read access";
}

TEST_F(TerminalListFileTest, GarbageLoadsWhatItsRecordsSay)
{
    QByteArray garbage;
    // 166 bytes: two whole records and 30 bytes left over. Every byte comes from a fixed formula,
    // so the decoded values can be worked out.
    for (int i = 0; i < 68 * 2 + 30; ++i)
        garbage += char((i * 37 + 11) % 256);
    writeBytes(path(), garbage);
    const std::vector<TerminalRow> rows = readAll(path());
    ASSERT_EQ(rows.size(), 2u);
    // Whatever the length bytes say, no text is longer than its field.
    for (const TerminalRow& r : rows)
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_LE(r[i].size(), TerminalFieldSizes[i]);
    // The first record's number: length byte 11 is clamped to 3, the bytes 48, 85, 122 follow.
    EXPECT_EQ(rows[0].number, "0Uz");
}

TEST_F(TerminalListFileTest, RecordsSplitAcrossReadsArriveWhole)
{
    // 100 records are 6800 bytes: more than one read, with a record across each boundary.
    std::vector<TerminalRow> rows;
    // Numbers 0 to 99 keep the records distinct, so a record torn at a read boundary would show up
    // as a wrong row.
    for (int i = 0; i < 100; ++i)
        rows.push_back(row(std::to_string(i).c_str(), "Kapı", "10.0.0.5", "4370", "115200"));
    writeBytes(path(), encodeTerminalList(rows));
    EXPECT_EQ(readAll(path()), rows);
}

TEST_F(TerminalListFileTest, WriteReplacesTheListWhole)
{
    // Five records of 'x' are there before the write. Afterwards only the two new records remain,
    // so a shorter list also shortens the file.
    writeBytes(path(), QByteArray(68 * 5, 'x'));
    writeTerminalList(path(), {row("1", "A", "", "", ""), row("2", "B", "", "", "")});
    EXPECT_EQ(readBytes(path()), record("1", "A", "", "", "") + record("2", "B", "", "", ""));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"TermList.lst"}) << "no temporary file left";
}

TEST_F(TerminalListFileTest, AFailedWriteLeavesTheOldListWhole)
{
    const QByteArray old = record("1", "Eski", "", "", "");
    writeBytes(path(), old);

    // A read-only list is refused, not replaced behind the user's back.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadOther);
    {
        // The inner scope gives the privileges back before the permissions are changed again,
        // because the unprivileged user does not own these files.
        WithoutPrivileges unprivileged;
        EXPECT_EQ(fileErrorOf([&] { writeTerminalList(path(), {row("2", "Yeni", "", "", "")}); }),
                  "File access denied");
    }
    EXPECT_EQ(readBytes(path()), old);

    // A folder that takes no new file.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    // Read and search only, so no file can be created in or removed from the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        WithoutPrivileges unprivileged;
        EXPECT_EQ(fileErrorOf([&] { writeTerminalList(path(), {row("2", "Yeni", "", "", "")}); }),
                  "File access denied");
    }
    // Both refusals leave the old record unchanged, byte for byte.
    EXPECT_EQ(readBytes(path()), old);
}

}   // namespace
