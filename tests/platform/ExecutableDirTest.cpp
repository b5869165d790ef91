/*
 * Checks that executableDir names the test program's own directory, ending in '/', even after the
 * working directory is moved to the temporary directory.
 */
#include "platform/ExecutableDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ExecutableDir, NamesTheProgramsDirectoryWhateverTheWorkingDirectory)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const QString dir = executableDir();
    QDir::setCurrent(previous);

    EXPECT_TRUE(dir.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(dir + "platform_tests").isExecutable()) << dir.toStdString();
}

} // namespace
