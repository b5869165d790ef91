#pragma once
#include <QString>

// Settings.ini beside the executable; its key TransferFile of section Terminal names the
// transfer file.
QString settingsPath();

// The TransferFile setting as Settings.ini holds it; the default transfer file when the file,
// the section or the key is missing. A key with an empty value gives empty text.
QString readTransferFileSetting();

// The file a transfer appends to: the setting's text unchanged (a relative path is taken
// from the current directory), or Records.txt beside the executable when it is empty.
QString transferFilePath(const QString& setting);
