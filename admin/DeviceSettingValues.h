#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// How a device setting's value is shown in its editor cell and read back from it, by the
// kind of its row (DeviceSettingTable). pickList is the pick list the editor holds for the
// row; a pick row without one is shown as a number.

// The cell text for value: the network-speed name; the entry at position value of the pick
// list (the decimal number when value is no position of the list); the time of day;
// otherwise the decimal number.
QString settingText(int item, int32_t value, const QStringList& pickList);

// The value to send for cell text: the network-speed code; the position of the entry equal
// to text in the pick list (0 when none is); the time of day, where "No" is the item's
// switched-off value (which reads back as "No") and other text that is no time throws
// MessageError; otherwise the integer text, throwing ConversionError when it is not integer
// text.
int32_t settingValue(int item, const QString& text, const QStringList& pickList);
