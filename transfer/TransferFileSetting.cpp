/*
 * Locates Settings.ini and the default Records.txt in dataDir(), reads the TransferFile key of
 * section Terminal, and turns an empty setting into the default file.
 */
#include "transfer/TransferFileSetting.h"

#include "platform/DataDir.h"
#include "platform/ProfileFile.h"

namespace {

QString defaultTransferFile()
{
    return dataDir() + "Records.txt";
}

}   // namespace

QString settingsPath()
{
    return dataDir() + "Settings.ini";
}

QString readTransferFileSetting()
{
    return readProfileString(settingsPath(), "Terminal", "TransferFile", defaultTransferFile());
}

QString transferFilePath(const QString& setting)
{
    return setting.isEmpty() ? defaultTransferFile() : setting;
}
