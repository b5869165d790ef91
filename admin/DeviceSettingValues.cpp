#include "admin/DeviceSettingValues.h"

#include "admin/NetSpeed.h"
#include "admin/TimeOfDay.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <algorithm>

namespace {

constexpr int NetSpeedItem = 29;
constexpr int BellItem = 22;

bool isTimeOfDayItem(int item)
{
    return item >= 19 && item <= 22;
}

// The value a time-of-day setting holds while switched off, which a read shows as
// NoTimeOfDay: 255 for the power-off, power-on and sleep times, 65535 for the bell.
int32_t switchedOffTimeOfDay(int item)
{
    return item == BellItem ? 65535 : 255;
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
        if (text == NoTimeOfDay)
            return switchedOffTimeOfDay(item);
        // Other text that is no time would reach the terminal as a garbled one.
        if (!isTimeOfDayText(text))
            throw MessageError(QStringLiteral("'%1' is not a valid time of day").arg(text).toStdString());
        return parseTimeOfDay(text);
    }
    return convertIntegerText(text);
}
