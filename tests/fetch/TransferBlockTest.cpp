// Recognising the records taken before, and appending a terminal's block with what runs
// remember, on real files.
#include "fetch/BlockAppend.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "fetch/FetchedState.h"
#include "fetch/TransferBlock.h"
#include "platform/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

namespace {

// Lines are 61 bytes, with a zero-padded 5-digit machine number and a 10-digit enroll number. Only
// the seconds can be varied, which lets a test build a record that differs in the seconds alone.
QByteArray line(int machine, int enroll, int second = 9)
{
    return QString("%1 %2 00001 00000 2024/03/05 08:07:%3 0000000000\r\n")
        .arg(machine, 5, 10, QChar('0'))
        .arg(enroll, 10, 10, QChar('0'))
        .arg(second, 2, 10, QChar('0'))
        .toLatin1();
}

TransferBlock blockOf(int machine, std::initializer_list<int> enrolls)
{
    TransferBlock block;
    for (int enroll : enrolls)
        block.append(line(machine, enroll));
    return block;
}

QByteArray linesOf(int machine, std::initializer_list<int> enrolls)
{
    QByteArray lines;
    for (int enroll : enrolls)
        lines += line(machine, enroll);
    return lines;
}

// TakenRecords holds the count taken before and a digest of the last record taken. New lines begin
// after that count only when the line at that position still has the same digest.
TEST(TransferBlock, NewLinesBeginAfterTheRecordsTakenBeforeWhenTheLogStillStartsWithThem)
{
    const TransferBlock block = blockOf(5, {11, 12, 13});
    const std::string second = recordDigest(line(5, 12));
    const struct {
        const char* what;
        TakenRecords taken;
        qsizetype firstNew;
    } cases[] = {
        {"nothing taken", {}, 0},
        {"two taken, the log has grown", {2, second}, 2},
        {"all taken", {3, recordDigest(line(5, 13))}, 3},
        {"the row was renumbered since", {2, recordDigest(line(7, 12))}, 2},
        {"another record where the last taken one was: replaced", {2, recordDigest(line(5, 99))}, 0},
        {"more taken than the log holds: cleared", {4, second}, 0},
        {"a record that differs in its seconds only", {2, recordDigest(line(5, 12, 10))}, 0},
    };
    // The renumbered case passes because the machine field does not change the digest. The seconds
    // case fails, so the seconds do change it. A count beyond the block, or a different record at
    // that position, restarts from 0.
    for (const auto& c : cases)
        EXPECT_EQ(firstNewLine(block, c.taken), c.firstNew) << c.what;

    EXPECT_EQ(block.linesFrom(1), linesOf(5, {12, 13}));
    EXPECT_EQ(block.linesFrom(3), QByteArray());
    // For a block, this is its line count and the digest of its last line; an empty block gives
    // the default.
    EXPECT_EQ(takenRecordsOf(block), (TakenRecords{3, recordDigest(line(5, 13))}));
    EXPECT_EQ(takenRecordsOf(TransferBlock()), TakenRecords{});
}

class BlockAppendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The directory is handed over so that code run under WithoutPrivileges can still work in
        // it.
        giveToUnprivileged(dir);
    }
    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    FetchedState state() const { return readFetchedState(fetchedStatePath(out)); }
    qsizetype append(const std::string& serialNumber, const TransferBlock& block, bool newOnly) const
    {
        // The block is handed over through a lambda that produces it.
        return appendTerminalBlock(out, serialNumber, [&block] { return block; }, newOnly);
    }

    QTemporaryDir dir;
    // This is initialised after dir, because members initialise in declaration order.
    const QString out = dir.filePath("Records.txt");
};

TEST_F(BlockAppendTest, NewOnlyAppendsWhatNoRunTookBefore)
{
    // The return value is the number of lines appended.
    EXPECT_EQ(append("A1", blockOf(1, {11, 12}), true), 2);
    EXPECT_EQ(append("B2", blockOf(2, {21}), true), 1);
    EXPECT_EQ(append("A1", blockOf(1, {11, 12}), true), 0) << "taken before";
    EXPECT_EQ(append("A1", blockOf(1, {11, 12, 13, 14}), true), 2) << "the log has grown";
    // One line against two taken counts as a cleared log, so the single line is appended.
    EXPECT_EQ(append("A1", blockOf(1, {15}), true), 1) << "the log was cleared";
    EXPECT_EQ(read(out), linesOf(1, {11, 12}) + linesOf(2, {21}) + linesOf(1, {13, 14}) + linesOf(1, {15}));
    EXPECT_EQ(state(), (FetchedState{{"A1", {1, recordDigest(line(1, 15))}}, {"B2", {1, recordDigest(line(2, 21))}}}));

    EXPECT_EQ(append("B2", blockOf(2, {21, 22}), false), 2) << "without new-only, all of it";
    // 2 × 61 bytes is the last two lines.
    EXPECT_EQ(read(out).right(2 * 61), linesOf(2, {21, 22}));
    // Even without new-only, the state is updated to the block just written.
    EXPECT_EQ(state().at("B2"), (TakenRecords{2, recordDigest(line(2, 22))}));
}

TEST_F(BlockAppendTest, AFailedWriteLeavesTheFileAndTheStateAsTheyWere)
{
    append("A1", blockOf(1, {11}), true);
    const QByteArray before = read(out);
    const FetchedState remembered = state();

    // The file-size limit stops the write part-way into the block, as a full disk does.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // The limit allows the first new line plus 30 bytes of the second one; for a 61-byte file it
    // is 152.
    small.rlim_cur = rlim_t(before.size() + 61 + 30);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        append("A1", blockOf(1, {11, 12, 13}), true);
    } catch (const FileError& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, "I/O error 27");
    // After the failed write, the file is back at its earlier size and content.
    EXPECT_EQ(read(out), before) << "the block goes in whole or not at all";
    EXPECT_EQ(state(), remembered);

    // A state that cannot be saved takes the lines back off too: they would come again.
    const auto everyone = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // The transfer file stays writable by everyone, but the state file is made read-only, so only
    // saving the state fails.
    QFile::setPermissions(out, everyone | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    QFile::setPermissions(fetchedStatePath(out), everyone);
    {
        WithoutPrivileges unprivileged;
        // Privileges are dropped for this scope only, and are back before the files are checked.
        EXPECT_THROW(append("A1", blockOf(1, {11, 12}), true), FileError);
    }
    EXPECT_EQ(read(out), before);
    EXPECT_EQ(state(), remembered);
}

TEST_F(BlockAppendTest, TheStateFileMustHoldAState)
{
    // A missing state file reads as the empty state.
    EXPECT_EQ(state(), FetchedState{}) << "a missing state file is the empty state";
    QFile file(fetchedStatePath(out));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON is valid, but records holds a string where a state needs a number.
    file.write("{\"terminals\": {\"A1\": {\"records\": \"many\"}}}");
    file.close();
    try {
        state();
        ADD_FAILURE() << "no error";
    } catch (const MessageError& error) {
        EXPECT_TRUE(QString(error.what()).startsWith(fetchedStatePath(out) + ": not a state file")) << error.what();
    }
    // A state that cannot be read stops the append before anything is written.
    EXPECT_THROW(append("A1", blockOf(1, {11}), true), MessageError);
    EXPECT_EQ(read(out), QByteArray()) << "nothing is written without knowing what was taken";
}

}   // namespace
