/*
 * Gives the running executable's directory as Qt reports it, with a slash appended.
 */
#include "platform/ExecutableDir.h"

#include <QCoreApplication>

QString executableDir()
{
    return QCoreApplication::applicationDirPath() + u'/';
}
