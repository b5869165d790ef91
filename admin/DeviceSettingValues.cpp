#include "admin/DeviceSettingValues.h"

#include "admin/NetSpeed.h"
#include "admin/TimeOfDay.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <algorithm>

namespace {

constexpr int NetSpeedItem = 29;

bool isTimeOfDayItem(int item)
{
    return item >= 19 && item <= 22;
}

}  // namespace

QString settingText(int item, int32_t value, const QStringList& pickList)
{
    if (item == NetSpeedItem)
        return netSpeedName(value);
    if (!pickList.isEmpty())
        return value >= 0 && value < pickList.size() ? pickList[value] : QString::number(value);
    if (isTimeOfDayItem(item))
        return formatTimeOfDay(value);
    return QString::number(value);
}

int32_t settingValue(int item, const QString& text, const QStringList& pickList)
{
    if (item == NetSpeedItem)
        return netSpeedCode(text);
    if (!pickList.isEmpty())
        return static_cast<int32_t>(std::max<qsizetype>(pickList.indexOf(text), 0));
    if (isTimeOfDayItem(item)) {
        // Text such as "No" would otherwise reach the terminal as a garbled time.
        if (!isTimeOfDayText(text))
            throw MessageError(QStringLiteral("'%1' is not a valid time of day").arg(text).toStdString());
        return parseTimeOfDay(text);
    }
    return convertIntegerText(text);
}
