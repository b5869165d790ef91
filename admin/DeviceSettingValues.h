#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// How a device setting's value is shown in its editor cell and read back from it.
// pickList is the row's pick list (empty for rows without one).

// The cell text for value: the network-speed name for item 29; the entry at position value
// for a pick-list row (the decimal number when value is no position of the list); the time
// of day for items 19 to 22; otherwise the decimal number.
QString settingText(int item, int32_t value, const QStringList& pickList);

// The value to send for cell text: the network-speed code for item 29; the position of the
// entry equal to text for a pick-list row (0 when none is); the time of day for items 19 to 22,
// where "No" is the item's switched-off value (which reads back as "No") and other text that
// is no time throws MessageError; otherwise the integer text, throwing ConversionError when it
// is not integer text.
int32_t settingValue(int item, const QString& text, const QStringList& pickList);
