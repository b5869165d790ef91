#pragma once
// Files for tests: those beside the test executable, where the program keeps TermList.lst and
// Settings.ini (each test binary has its own directory, so they belong to its tests), and a
// scope without root's privileges, so that file permissions apply to a test run as root.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <grp.h>
#include <unistd.h>
#include <vector>

#include "platform/DataDir.h"

inline QString besideExecutable(const QString& name)
{
    return dataDir() + name;
}

// Writes bytes to the file at path, replacing what it held.
inline void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline void writeBesideExecutable(const QString& name, const QByteArray& bytes)
{
    writeWholeFile(besideExecutable(name), bytes);
}

// A file beside the executable, written with the given bytes (or absent) for one test and
// removed afterwards.
class FileBesideExecutable {
public:
    explicit FileBesideExecutable(const QString& name) : path_(besideExecutable(name)) { remove(); }
    FileBesideExecutable(const QString& name, const QByteArray& bytes) : FileBesideExecutable(name) { write(bytes); }
    ~FileBesideExecutable() { remove(); }

    const QString& path() const { return path_; }
    bool exists() const { return QFile::exists(path_); }
    void write(const QByteArray& bytes) const { writeWholeFile(path_, bytes); }
    QByteArray read() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void remove() const
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path_);
    }

private:
    QString path_;
};

// Runs as an unprivileged user while it lives, so file permissions apply to a test run as
// root. Folders it should write to must be given to it by giveToUnprivileged().
class WithoutPrivileges {
public:
    static constexpr uid_t Nobody = 65534;
    WithoutPrivileges()
    {
        wasRoot_ = geteuid() == 0;
        if (!wasRoot_)
            return;
        // Root's groups would still grant a root-owned file's group rights.
        groups_.resize(size_t(getgroups(0, nullptr)));
        groups_.resize(size_t(getgroups(int(groups_.size()), groups_.data())));
        EXPECT_TRUE(setgroups(0, nullptr) == 0 && setegid(Nobody) == 0 && seteuid(Nobody) == 0);
    }
    ~WithoutPrivileges()
    {
        if (!wasRoot_)
            return;
        (void)seteuid(0);
        (void)setegid(0);
        (void)setgroups(groups_.size(), groups_.data());
    }

private:
    bool wasRoot_ = false;
    std::vector<gid_t> groups_;
};

// A temporary folder the unprivileged user may write to.
inline void giveToUnprivileged(const QTemporaryDir& dir)
{
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(dir.path()).constData(), WithoutPrivileges::Nobody, WithoutPrivileges::Nobody), 0);
    }
}
