/*
 * Converts between a device setting's raw value and its editor cell text. The conversion is chosen
 * by the kind in the setting's table row. Both directions look the row up by item, so item must be
 * 1 to 35, or the table's std::array::at throws std::out_of_range.
 */
#include "admin/DeviceSettingValues.h"

#include "admin/DeviceSettingTable.h"
#include "admin/NetSpeed.h"
#include "admin/TimeOfDay.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <algorithm>

QString settingText(int item, int32_t value, const QStringList& pickList)
{
    switch (deviceSettingRow(item).kind) {
    case SettingKind::NetSpeed:
        return netSpeedName(value);
    case SettingKind::Pick:
        // A value outside the list, or any value when the list is empty, falls through to the
        // decimal number; for example, 9 on the seven-entry baud-rate list shows "9".
        if (value >= 0 && value < pickList.size())
            return pickList[value];
        break;
    case SettingKind::TimeOfDay:
        return formatTimeOfDay(value);
    case SettingKind::Number:
        break;
    }
    return QString::number(value);
}

int32_t settingValue(int item, const QString& text, const QStringList& pickList)
{
    const DeviceSettingRow& row = deviceSettingRow(item);
    switch (row.kind) {
    case SettingKind::NetSpeed:
        return netSpeedCode(text);
    case SettingKind::Pick:
        if (!pickList.isEmpty())
            return static_cast<int32_t>(std::max<qsizetype>(pickList.indexOf(text), 0));
        break;
    case SettingKind::TimeOfDay:
        // The exact NoTimeOfDay text maps back to the row's own switched-off value, 255 or 65535,
        // rather than to anything parsed.
        if (text == NoTimeOfDay)
            return row.switchedOff;
        // Other text that is no time would reach the terminal as a garbled one.
        if (!isTimeOfDayText(text))
            throw MessageError(QStringLiteral("'%1' is not a valid time of day").arg(text).toStdString());
        return parseTimeOfDay(text);
    case SettingKind::Number:
        break;
    }
    return convertIntegerText(text);
}
