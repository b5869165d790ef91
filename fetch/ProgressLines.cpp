/*
 * Draws one status line per terminal still being fetched, replacing the previous drawing in place.
 * draw turns each terminal's progress counters into phase text and prints the row's number, name
 * and address with it; waiting and finished terminals print nothing. drawn_ counts the lines
 * printed, so clear can move the cursor back up over exactly those lines.
 */
#include "fetch/ProgressLines.h"

#include <QString>

#include "fetch/FetchRun.h"
#include "fetch/RowAddress.h"

namespace {

using Phase = FetchProgress::Phase;

// Decimal megabytes with one digit after the point: 2,300,000 bytes gives "2.3".
QString megabytes(std::uint64_t bytes)
{
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

// The phase with its figures, or nothing for a terminal that is not being fetched.
QString phaseText(const FetchProgress& progress)
{
    const std::uint64_t received = progress.bytesReceived.load(std::memory_order_relaxed);
    const std::uint64_t expected = progress.bytesExpected.load(std::memory_order_relaxed);
    const std::int64_t records = progress.records.load(std::memory_order_relaxed);
    const std::int64_t total = progress.recordsExpected.load(std::memory_order_relaxed);
    switch (progress.phase.load()) {
    case Phase::Connecting:
        return "connecting";
    case Phase::Downloading:
        // Before the first byte arrives only the word is shown; with no expected size the total is
        // left out.
        if (received == 0)
            return "downloading";
        return expected ? QString("downloading  %1 of %2 MB").arg(megabytes(received), megabytes(expected))
                        : QString("downloading  %1 MB").arg(megabytes(received));
    case Phase::AwaitingFile:
        return "waiting for the transfer file";
    case Phase::Forming:
        return total ? QString("reading  %1 of %2 records").arg(records).arg(total)
                     : QString("reading  %1 records").arg(records);
    case Phase::Writing:
        return QString("writing  %1 records").arg(records);
    case Phase::Waiting:
    case Phase::Finished:
        break;
    }
    return {};
}

}   // namespace

void ProgressLines::draw(const FetchRun& run)
{
    // Erases the previous drawing first, so lines of terminals that finished since then disappear.
    clear();
    for (std::size_t i = 0; i < run.size(); ++i) {
        const QString phase = phaseText(run.progress(i));
        if (phase.isEmpty())
            continue;
        const TerminalRow& row = run.row(i);
        const QString line = QString("%1 %2  %3  %4").arg(row.number, row.name, rowAddress(row), phase);
        std::fprintf(out_, "%s\n", line.toUtf8().constData());
        ++drawn_;
    }
    std::fflush(out_);
}

void ProgressLines::clear()
{
    // Up to the first line drawn, then erase to the end of the screen.
    if (drawn_ > 0)
        std::fprintf(out_, "\x1b[%dA\x1b[J", drawn_);
    drawn_ = 0;
    std::fflush(out_);
}
