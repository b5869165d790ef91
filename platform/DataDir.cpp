/*
 * Picks the directory for the program's files: the executable's own when writable, else a per-user
 * data directory made on demand.
 */
#include "platform/DataDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ExecutableDir.h"

QString dataDir()
{
    const QString besideExecutable = executableDir();
    if (QFileInfo(besideExecutable).isWritable())
        return besideExecutable;
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/yoklama/";
    QDir().mkpath(userDir);
    return userDir;
}
