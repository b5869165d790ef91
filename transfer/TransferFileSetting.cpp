#include "transfer/TransferFileSetting.h"

#include "platform/ExecutableDir.h"
#include "platform/ProfileFile.h"

namespace {

QString defaultTransferFile()
{
    return executableDir() + "Records.txt";
}

}   // namespace

QString settingsPath()
{
    return executableDir() + "Settings.ini";
}

QString readTransferFileSetting()
{
    return readProfileString(settingsPath(), "Terminal", "TransferFile", defaultTransferFile());
}

QString transferFilePath(const QString& setting)
{
    return setting.isEmpty() ? defaultTransferFile() : setting;
}
