#pragma once
// Test pieces shared by the terminal-list, connection and transfer tests: files beside the
// test executable (where the program keeps TermList.lst and Settings.ini), a window over the
// fake terminal layer with its error boxes recorded, and a scope without root's privileges.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/types.h>
#include <grp.h>
#include <unistd.h>
#include <vector>

#include "app/TfMain.h"
#include "platform/ErrorBox.h"
#include "platform/DataDir.h"
#include "tests/support/FakeTerminalSdk.h"
#include "tests/support/RecordedErrorBoxes.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toPercentEncoding(" /:.-_,;=[]'").toStdString() << '"';
}

// A file beside the executable, written with the given bytes (or absent) for one test and
// removed afterwards.
class FileBesideExecutable {
public:
    explicit FileBesideExecutable(const QString& name) : path_(dataDir() + name) { remove(); }
    FileBesideExecutable(const QString& name, const QByteArray& bytes) : FileBesideExecutable(name) { write(bytes); }
    ~FileBesideExecutable() { remove(); }

    const QString& path() const { return path_; }
    bool exists() const { return QFile::exists(path_); }
    void write(const QByteArray& bytes) const
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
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

// The main window over a fake terminal layer; the fake stays reachable through terminal.
struct FakeWindow {
    FakeWindow() : FakeWindow(std::make_unique<FakeTerminalSdk>()) {}
    explicit FakeWindow(std::unique_ptr<FakeTerminalSdk> fake) : terminal(*fake), window(std::move(fake)) {}

    FakeTerminalSdk& terminal;
    TfMain window;
};

// Runs as an unprivileged user while it lives, so file permissions apply to a test run as
// root. Files it should meet must be made by makeOwnedDir().
class WithoutPrivileges {
public:
    static constexpr uid_t nobody = 65534;
    WithoutPrivileges()
    {
        wasRoot_ = geteuid() == 0;
        if (!wasRoot_)
            return;
        // Root's groups would still grant a root-owned file's group rights.
        groups_.resize(size_t(getgroups(0, nullptr)));
        groups_.resize(size_t(getgroups(int(groups_.size()), groups_.data())));
        EXPECT_TRUE(setgroups(0, nullptr) == 0 && setegid(nobody) == 0 && seteuid(nobody) == 0);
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
        ASSERT_EQ(chown(QFile::encodeName(dir.path()).constData(), WithoutPrivileges::nobody, WithoutPrivileges::nobody), 0);
    }
}
