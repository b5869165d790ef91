/*
 * Parses the arguments with two lookup tables: valued options, whose setter stores the value and
 * reports whether it is valid, and switches, which set a flag. An argument starting with "--" is
 * split at its first '='; otherwise a valued option takes the next argument. The list and output
 * paths fall back to their defaults only after every argument has been read.
 */
#include "fetch/FetchOptions.h"

#include <functional>
#include <map>

#include "platform/IntegerText.h"
#include "terminals/TerminalListFile.h"
#include "transfer/TransferFileSetting.h"

const char* const FetchUsage =
    "usage: yoklama-fetch [--list FILE] [--out FILE] [--terminal NO]... [--parallel N]\n"
    "                     [--new-only] [--sync-clock] [--timeout SECONDS] [--quiet]\n";

namespace {

// A whole number from low to high, written as integer text.
std::optional<int> numberIn(const QString& text, int low, int high)
{
    // Both bounds are inclusive: for --parallel, "256" is accepted and "0" rejected.
    const auto value = parseIntegerText(QStringView(text));
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return *value;
}

}   // namespace

std::optional<FetchOptions> parseFetchArguments(const QStringList& arguments, QString& error)
{
    FetchOptions options;
    using Setter = std::function<bool(const QString&)>;
    const std::map<QString, Setter> valued = {
        {"--list", [&](const QString& v) { options.listPath = v; return !v.isEmpty(); }},
        {"--out", [&](const QString& v) { options.outPath = v; return !v.isEmpty(); }},
        {"--terminal", [&](const QString& v) {
             // --terminal may repeat; each valid number is appended, in order.
             const auto number = parseIntegerText(QStringView(v));
             if (number)
                 options.terminals.push_back(*number);
             return number.has_value();
         }},
        {"--parallel", [&](const QString& v) {
             const auto n = numberIn(v, 1, 256);
             // The 0 stored on a bad value never reaches the caller, because a failing setter
             // makes the parse return nothing.
             options.parallel = n.value_or(0);
             return n.has_value();
         }},
        {"--timeout", [&](const QString& v) {
             const auto seconds = numberIn(v, 1, 86400);
             options.timeout = std::chrono::seconds(seconds.value_or(0));
             return seconds.has_value();
         }},
    };
    const std::map<QString, bool*> switches = {
        {"--new-only", &options.newOnly},
        {"--sync-clock", &options.syncClock},
        {"--quiet", &options.quiet},
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> value;
        // "--out=" gives an empty value, which the setter rejects; "--quiet=1" carries a value, so
        // it skips the switches and is reported as unknown.
        if (const qsizetype equals = name.indexOf('='); name.startsWith("--") && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        if (const auto found = switches.find(name); found != switches.end() && !value) {
            *found->second = true;
            continue;
        }
        const auto setter = valued.find(name);
        if (setter == valued.end()) {
            error = QString("unknown argument \"%1\"").arg(arguments[i]);
            return std::nullopt;
        }
        if (!value) {
            // "--list" as the last argument has nothing to take.
            if (i + 1 == arguments.size()) {
                error = QString("%1 needs a value").arg(name);
                return std::nullopt;
            }
            value = arguments[++i];
        }
        if (!setter->second(*value)) {
            error = QString("%1: \"%2\" is not a valid value").arg(name, *value);
            return std::nullopt;
        }
    }
    // An empty --list value was rejected above, so an empty path here means the option was not
    // given.
    if (options.listPath.isEmpty())
        options.listPath = terminalListPath();
    if (options.outPath.isEmpty())
        options.outPath = transferFilePath(readTransferFileSetting());
    return options;
}
