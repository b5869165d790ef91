#include "fetch/FetchCommand.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "fetch/FetchOptions.h"
#include "fetch/FetchRun.h"
#include "fetch/FetchedState.h"
#include "fetch/ProgressLines.h"
#include "fetch/SummaryTable.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "terminals/TerminalListFile.h"

namespace {

// Raised for a list or output file that cannot serve: the command ends with exit code 2.
[[noreturn]] void unusable(const QString& message)
{
    throw MessageError(message.toStdString());
}

// The rows to fetch: every row holding a terminal, or those whose "No" is asked for.
std::vector<TerminalRow> selectedRows(const FetchOptions& options)
{
    std::vector<TerminalRow> rows;
    try {
        readTerminalList(options.listPath, ListAccess::ReadOnly, [&](const TerminalRow& row) { rows.push_back(row); });
    } catch (const FileError& error) {
        unusable(QString("%1: %2").arg(options.listPath, error.what()));
    }
    std::erase_if(rows, [](const TerminalRow& row) { return !holdsTerminal(row); });
    if (options.terminals.empty())
        return rows;
    for (const std::int32_t number : options.terminals) {
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TerminalRow& row) {
            return parseIntegerText(QStringView(row.number)) == number;
        });
        if (!listed)
            unusable(QString("%1 holds no terminal numbered %2").arg(options.listPath).arg(number));
    }
    std::erase_if(rows, [&](const TerminalRow& row) {
        const auto number = parseIntegerText(QStringView(row.number));
        return !number || std::find(options.terminals.begin(), options.terminals.end(), *number)
                              == options.terminals.end();
    });
    return rows;
}

// The transfer file must take lines (it is created when missing, as a transfer does) and
// the state beside it must read (MessageError otherwise).
void checkOutput(const FetchOptions& options)
{
    const int fd = ::open(QFile::encodeName(options.outPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                          0666);
    if (fd < 0) {
        const int error = errno;
        unusable(QString("%1: %2").arg(options.outPath, QString::fromStdString(fileErrorText(error))));
    }
    ::close(fd);
    readFetchedState(fetchedStatePath(options.outPath));
}

// Waits for the run, drawing the progress lines, and cancels it on SIGINT or SIGTERM.
void follow(FetchRun& run, const sigset_t& stopSignals, ProgressLines* lines)
{
    bool stopping = false;
    while (!run.finished()) {
        if (lines)
            lines->draw(run);
        const timespec tick{0, 200'000'000};
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0 && !stopping) {
            stopping = true;
            run.cancel();
            // A second signal ends the program at once.
            pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        }
    }
    if (lines)
        lines->clear();
}

int fetch(const FetchOptions& options, std::vector<TerminalRow> rows)
{
    // Blocked before the workers start, so the signals reach this thread alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FetchRun run(std::move(rows), options);
    ProgressLines lines(stderr);
    follow(run, stopSignals, !options.quiet && ::isatty(STDERR_FILENO) ? &lines : nullptr);

    std::fputs(summaryTable(run, options.quiet).toUtf8().constData(), stdout);
    for (std::size_t i = 0; i < run.size(); ++i)
        if (!run.result(i).succeeded())
            return fetchexit::SomeFailed;
    return fetchexit::AllFetched;
}

}   // namespace

int runFetchCommand(const QStringList& arguments)
{
    QString error;
    const auto options = parseFetchArguments(arguments, error);
    if (!options) {
        std::fprintf(stderr, "yoklama-fetch: %s\n%s", error.toUtf8().constData(), FetchUsage);
        return fetchexit::Unusable;
    }
    std::vector<TerminalRow> rows;
    try {
        rows = selectedRows(*options);
        checkOutput(*options);
    } catch (const MessageError& error) {
        std::fprintf(stderr, "yoklama-fetch: %s\n", error.what());
        return fetchexit::Unusable;
    }
    if (rows.empty() && !options->quiet)
        std::fprintf(stderr, "yoklama-fetch: %s holds no terminal\n", options->listPath.toUtf8().constData());
    return fetch(*options, std::move(rows));
}
