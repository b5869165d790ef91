/*
 * Builds the memo line for a failed terminal call, reading the error number from the terminal
 * itself.
 */
#include "connection/FailedCallLine.h"

#include "sdk/TerminalSdk.h"

QString failedCallLine(const char* operation, int32_t item, TerminalSdk& terminal)
{
    int32_t error = 0;
    terminal.LastErrorCode(error);
    return QStringLiteral("! %1(%2) ErrorNo.=%3").arg(QLatin1String(operation)).arg(item).arg(error);
}
