/*
 * Tests reading and writing one key of an INI-style profile. profileValue and withProfileValue
 * work on bytes in memory: section and key names match in any case with blanks trimmed, values are
 * in code page 1254, and a rewrite changes only the key's line. The fixture then drives
 * readProfileString and writeProfileString against a file in a temporary directory, including
 * writes that must fail with a message and leave the file as it was.
 */
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

namespace {

// Only the first matching section is searched, so a key in a later [Terminal] is not found. Within
// that section the first matching key wins, and the value is everything after the first '='.
TEST(ProfileValue, FindsTheKeyAsTheProfileFunctionsDo)
{
    const struct {
        const char* what;
        QByteArray content;
        std::optional<QString> value;
    } cases[] = {
        {"plain", "[Terminal]\r\nTransferFile=C:\\Kayitlar\\Records.txt\r\n", "C:\\Kayitlar\\Records.txt"},
        {"names in any case, blanks trimmed", "  [ terminal ]\n  transferFILE =  /a b/c.txt  \n", "/a b/c.txt"},
        {"empty value", "[Terminal]\nTransferFile=\n", ""},
        {"rest of the line after the first =", "[Terminal]\nTransferFile=a=b;c\n", "a=b;c"},
        {"the value in code page 1254", "[Terminal]\nTransferFile=/kay\xfdtlar/\xfe.txt", "/kayıtlar/ş.txt"},
        {"key in another section", "[Other]\nTransferFile=x\n[Terminal]\nKey=y\n", std::nullopt},
        {"the first matching section", "[Terminal]\nA=1\n[Terminal]\nTransferFile=late\n", std::nullopt},
        {"the first matching key", "[Terminal]\nTransferFile=one\nTransferFile=two\n", "one"},
        {"no section", "TransferFile=x\n", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileValue(c.content, "Terminal", "TransferFile"), c.value) << c.what;
}

// A rewritten or added line takes the key name as passed, with no indent or blanks around '='. The
// line end is copied from the file, and CRLF is used when the file has none.
TEST(WithProfileValue, ChangesOnlyTheKeysLine)
{
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"new file", "", "[Terminal]\r\nTransferFile=/r.txt\r\n"},
        {"key replaced, the rest byte for byte",
         "; yorum\n[Other]\nA = 1 \n\n[terminal]\n  transferfile = old \nB=2\n",
         "; yorum\n[Other]\nA = 1 \n\n[terminal]\nTransferFile=/r.txt\nB=2\n"},
        {"key added after the section's last line", "[Terminal]\r\nB=2\r\n\r\n[Other]\r\nA=1\r\n",
         "[Terminal]\r\nB=2\r\nTransferFile=/r.txt\r\n\r\n[Other]\r\nA=1\r\n"},
        {"section without a line end", "[Terminal]", "[Terminal]\r\nTransferFile=/r.txt\r\n"},
        {"section added at the end", "[Other]\nA=1", "[Other]\nA=1\n[Terminal]\nTransferFile=/r.txt\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withProfileValue(c.before, "Terminal", "TransferFile", "/r.txt"), c.after) << c.what;

    // The value is encoded to code page 1254 on write.
    EXPECT_EQ(withProfileValue("", "Terminal", "TransferFile", "/kayıt/ş€.txt"),
              "[Terminal]\r\nTransferFile=/kay\xfdt/\xfe\x80.txt\r\n");
}

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        giveToUnprivileged(dir);
    }
    QString path() const { return dir.filePath("Settings.ini"); }
    QByteArray read() const
    {
        QFile f(path());
        // An unreadable file gives a marker instead of failing, so the comparison that follows
        // reports it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reduces a write to one comparable string: the MessageError text, or "no error".
    std::string writeError(const QString& value) const
    {
        try {
            writeProfileString(path(), "Terminal", "TransferFile", value);
        } catch (const MessageError& error) {
            return error.what();
        }
        return "no error";
    }

    QTemporaryDir dir;
};

// Reading a missing file gives the fallback without creating the file. The directory listing
// afterwards shows that the write left no other file behind.
TEST_F(ProfileFileTest, AMissingFileGivesTheFallbackAndIsCreatedByTheFirstWrite)
{
    EXPECT_EQ(readProfileString(path(), "Terminal", "TransferFile", "/default"), "/default");
    EXPECT_FALSE(QFile::exists(path()));
    writeProfileString(path(), "Terminal", "TransferFile", "/chosen.txt");
    EXPECT_EQ(readProfileString(path(), "Terminal", "TransferFile", "/default"), "/chosen.txt");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Settings.ini"});
}

// The write must fail in two ways with the same message and old content kept: first the file
// itself is read-only, then the file is writable but its directory is not.
TEST_F(ProfileFileTest, AFileThatCannotBeWrittenIsReportedAndKept)
{
    const QByteArray old = "[Terminal]\nTransferFile=/old.txt\n";
    write(old);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadOther);
    {
        WithoutPrivileges unprivileged;
        EXPECT_EQ(writeError("/new.txt"), "Unable to write to " + path().toStdString());
    }
    EXPECT_EQ(read(), old);

    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    {
        WithoutPrivileges unprivileged;
        EXPECT_EQ(writeError("/new.txt"), "Unable to write to " + path().toStdString());
    }
    EXPECT_EQ(read(), old);
}

}   // namespace
