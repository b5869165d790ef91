/*
 * Keeps the pending flags as bytes of a QByteArray, item i at index i-1. holdsItem ignores any
 * item outside 1 to the array's size, so an empty array reports nothing pending. Clearing writes
 * '\0', as clearedPendingFlags does, and only '1' counts as pending.
 */
#include "admin/PendingFlags.h"

namespace {

constexpr int FlagCount = 100;

bool holdsItem(const QByteArray& flags, int item)
{
    return item >= 1 && item <= flags.size();
}

}  // namespace

bool isSettingPending(const QByteArray& flags, int item)
{
    return holdsItem(flags, item) && flags[item - 1] == '1';
}

void markSettingPending(QByteArray& flags, int item)
{
    if (flags.isEmpty())
        flags = clearedPendingFlags();
    if (holdsItem(flags, item))
        flags[item - 1] = '1';
}

void clearSettingPending(QByteArray& flags, int item)
{
    if (holdsItem(flags, item))
        flags[item - 1] = '\0';
}

QByteArray clearedPendingFlags()
{
    return QByteArray(FlagCount, '\0');
}
