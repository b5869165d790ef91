/*
 * Exercises TransferFile against real files in a temporary folder: appending after existing
 * content, the errno carried by FileError when an open fails, cutting an interrupted batch back to
 * whole lines under a file-size limit or on a full file system, and waiting on the flock held by
 * another writer. Each test builds its TransferFile inside a scope, so the destructor's final
 * write and the lock release happen before the file is read back. errnoOf turns a thrown FileError
 * into its errno, so cases compare as numbers, with 0 meaning nothing was thrown.
 */
#include "transfer/TransferFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

namespace {

// One formed transfer line of 61 bytes, CR LF included; the size limit and the whole-line checks
// below are measured in its size.
const QByteArray line = "00000 0000000123 00001 00000 2024/03/05 08:07:09 0000000000\r\n";

class TransferFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        giveToUnprivileged(dir);
    }
    QString path(const char* name = "Records.txt") const { return dir.filePath(name); }
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        // An unreadable file yields marker text rather than an empty array, so it cannot pass for
        // the expected empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Any exception other than FileError passes through to the test.
    static int errnoOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const FileError& error) {
            return error.errnoValue();
        }
        return 0;
    }

    QTemporaryDir dir;
};

TEST_F(TransferFileTest, AppendsAfterWhatTheFileHolds)
{
    write(path(), "no line end");
    {
        TransferFile file(path());
        file.append(line);
        file.append(line);
        file.flush();
        EXPECT_EQ(read(path()), "no line end" + line + line);
        // This third line is left pending on purpose: only the destructor writes it.
        file.append(line);
    }
    EXPECT_EQ(read(path()), "no line end" + line + line + line) << "closing writes what is pending";

    {
        // No append at all: O_CREAT makes the file, and an empty batch writes nothing.
        TransferFile created(path("new.txt"));
    }
    EXPECT_EQ(read(path("new.txt")), "") << "a missing file is created empty";
}

TEST_F(TransferFileTest, APathThatCannotBeOpenedGivesTheFileError)
{
    // Opening a directory for writing fails with EISDIR; a path under a missing folder fails with
    // ENOENT.
    EXPECT_EQ(errnoOf([&] { TransferFile file(dir.path()); }), EISDIR);
    EXPECT_EQ(errnoOf([&] { TransferFile file(path("missing/Records.txt")); }), ENOENT);

    write(path(), "kept\r\n");
    // The file becomes read-only, so the unprivileged open gets EACCES, while the still-writable
    // folder lets a new file be created.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadOther);
    WithoutPrivileges unprivileged;
    EXPECT_EQ(errnoOf([&] { TransferFile file(path()); }), EACCES);
    EXPECT_EQ(errnoOf([&] { TransferFile file(path("in-a-folder-without-access")); }), 0)
        << "the folder itself is writable";
    // Without write permission on the folder, creating another.txt fails with EACCES; the
    // permission is restored afterwards so the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(errnoOf([&] { TransferFile file(path("another.txt")); }), EACCES);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The refused opens left the existing content as it was, because the constructor never
    // truncates.
    EXPECT_EQ(read(path()), "kept\r\n");
}

TEST_F(TransferFileTest, AWriteCutShortIsTakenBackOffTheFile)
{
    // The file-size limit makes the write stop part-way into the third line, as a full disk does.
    write(path(), "earlier\r\n");
    // Worked limit: 9 bytes of "earlier\r\n" plus two 61-byte lines plus 20 gives 151. The single
    // batch write stops 20 bytes into the third line, and writePending truncates those 20 bytes
    // back off.
    const rlim_t limit = 9 + 2 * line.size() + 20;
    // SIGXFSZ is ignored so that going past the limit makes write fail with EFBIG instead of
    // ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = 0;
    {
        TransferFile file(path());
        file.append(line);
        file.append(line);
        file.append(line);
        // All three lines are still pending, far below the batch size, so flush does the one write
        // that crosses the limit.
        error = errnoOf([&] { file.flush(); });
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(read(path()), "earlier\r\n" + line + line);
}

TEST_F(TransferFileTest, TakesTurnsWithOtherWritersThroughTheFileLock)
{
    write(path(), "earlier\r\n");
    // flock locks belong to the open file description, so this separate descriptor's lock
    // conflicts with TransferFile's even within one process.
    const int other = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::atomic<bool> opened = false;
    std::thread writer([&] {
        TransferFile file(path());
        opened = true;
        file.append(line);
        file.flush();
        // cutBack truncates to the length measured under the lock, which already includes the
        // other writer's line. Only the first appended line goes; the destructor then writes the
        // second.
        file.cutBack();
        file.append(line);
    });
    // After 100 ms the writer has had time to reach its constructor; opened still false shows it
    // is blocked on the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(opened) << "opening waits while another writer holds the lock";
    // The other writer appends while it still holds the lock, so the length TransferFile takes
    // after locking covers this line.
    ASSERT_EQ(::write(other, "other\r\n", 7), 7);
    ::flock(other, LOCK_UN);
    writer.join();
    EXPECT_EQ(read(path()), "earlier\r\nother\r\n" + line)
        << "a cut-back takes off this writer's lines only, never the other writer's";

    {
        TransferFile file(path());
        // A non-blocking request fails while a TransferFile is alive and succeeds once its
        // destructor has closed the file.
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock is held while the file is open";
    }
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

TEST_F(TransferFileTest, AFullDeviceRefusesTheLine)
{
    // /dev/full accepts the open but fails every write with ENOSPC, so the pending line fails in
    // flush.
    TransferFile file("/dev/full");
    file.append(line);
    EXPECT_EQ(errnoOf([&] { file.flush(); }), ENOSPC);
}

TEST_F(TransferFileTest, AFullDiskLeavesOnlyWholeLines)
{
    const QString mountPoint = path("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // Mounting needs privileges, so the test is skipped where the mount fails; 8k holds far fewer
    // than the 10000 lines tried.
    if (mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const QString records = mountPoint + "/Records.txt";
    int error = 0;
    {
        TransferFile file(records);
        // Appends raise only once a 64 KiB batch fills, so the failing write is the first batch,
        // which gets cut back to whole lines.
        for (int i = 0; i < 10000 && error == 0; ++i)
            error = errnoOf([&] { file.append(line); });
    }
    const QByteArray held = read(records);
    umount(QFile::encodeName(mountPoint).constData());
    EXPECT_EQ(error, ENOSPC);
    EXPECT_GT(held.size(), 0);
    // A multiple of the line size that equals repeated lines shows that no partial line was left.
    EXPECT_EQ(held.size() % line.size(), 0);
    EXPECT_EQ(held, line.repeated(held.size() / line.size()));
}

}   // namespace
