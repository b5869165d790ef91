#pragma once
#include <QByteArray>

// Pending-settings flags: 100 flag characters, position i (from 1) for device setting i;
// "1" marks the setting to be sent by the next write. An empty text has nothing pending.

bool isSettingPending(const QByteArray& flags, int item);
// Marks item pending, first making an empty text 100 cleared flags.
void markSettingPending(QByteArray& flags, int item);
void clearSettingPending(QByteArray& flags, int item);
// 100 cleared flags.
QByteArray clearedPendingFlags();
