/*
 * Formats memo lines for failed terminal calls: both public overloads build the call's text and
 * share one private formatter for the prefix and error number.
 */
#include "platform/FailedCallLine.h"

namespace {

QString failedCallLine(const QString& call, int32_t errorNumber)
{
    return QStringLiteral("! %1 ErrorNo.=%2").arg(call).arg(errorNumber);
}

}   // namespace

QString failedCallLine(const char* operation, int32_t errorNumber)
{
    return failedCallLine(QLatin1String(operation), errorNumber);
}

QString failedCallLine(const char* operation, int32_t item, int32_t errorNumber)
{
    return failedCallLine(QStringLiteral("%1(%2)").arg(QLatin1String(operation)).arg(item), errorNumber);
}
