/*
 * Converts between the terminal's packed time of day and "h:m" text. formatTimeOfDay unpacks with
 * a shift and a mask, parseTimeOfDay packs, and isTimeOfDayText screens text before it is packed.
 */
#include "admin/TimeOfDay.h"

#include "platform/IntegerText.h"

namespace {

constexpr qsizetype MinuteTextLimit = 100;

bool isTimePart(const std::optional<int32_t>& part)
{
    return part && *part >= 0 && *part <= 255;
}

}  // namespace

QString formatTimeOfDay(int32_t value)
{
    // For example, 7:30 is stored as 7*256+30 = 1822, and this gives 1822>>8 = 7 and 1822&0xFF =
    // 30. The switched-off 255 gives minute 255, above 59, so it shows "No".
    const int32_t hour = value >> 8;
    const int32_t minute = value & 0xFF;
    if (value < 0 || hour > 59 || minute > 59)
        return NoTimeOfDay.toString();
    return QStringLiteral("%1:%2").arg(hour).arg(minute);
}

int32_t parseTimeOfDay(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    const int32_t hour = parseIntegerTextOr(colon > 0 ? text.left(colon) : QString(), -1);
    const int32_t minute = parseIntegerTextOr(text.mid(colon + 1, MinuteTextLimit), -1);
    // Unsigned arithmetic wraps like the terminal's 32-bit register instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(hour) * 256u + static_cast<uint32_t>(minute));
}

bool isTimeOfDayText(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    // Refuses text with no colon, with a second colon, or with a minute part longer than
    // parseTimeOfDay reads. The text checked is then exactly the text parsed.
    if (colon < 0 || text.indexOf(u':', colon + 1) >= 0 || text.size() - colon - 1 > MinuteTextLimit)
        return false;
    return isTimePart(parseIntegerText(text.left(colon))) && isTimePart(parseIntegerText(text.mid(colon + 1)));
}
