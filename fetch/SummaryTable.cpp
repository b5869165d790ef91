/*
 * Builds the end-of-run summary as plain text columns: a header row plus one row of cells per
 * chosen terminal, then every column but the last padded to its widest cell, header included.
 */
#include "fetch/SummaryTable.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "fetch/FetchRun.h"
#include "fetch/RowAddress.h"

namespace {

using Cells = std::array<QString, 6>;

// Every problem the terminal collected, in order, joined by "; ".
QString resultText(const TerminalResult& result)
{
    if (result.succeeded())
        return "ok";
    QStringList problems;
    for (const std::string& problem : result.problems)
        problems << QString::fromStdString(problem);
    return problems.join("; ");
}

Cells cellsOf(const FetchRun& run, std::size_t i)
{
    const TerminalResult& result = run.result(i);
    // Elapsed time in seconds with one decimal: 1500 ms shows as "1.5 s".
    const double seconds = std::chrono::duration<double>(result.elapsed).count();
    return {run.row(i)[0], run.row(i)[1], rowAddress(run.row(i)), QString::number(result.appended),
            QString::number(seconds, 'f', 1) + " s", resultText(result)};
}

}   // namespace

QString summaryTable(const FetchRun& run, bool onlyFailures)
{
    std::vector<Cells> rows = {{"No", "Terminal", "Address", "Records", "Time", "Result"}};
    for (std::size_t i = 0; i < run.size(); ++i)
        if (!onlyFailures || !run.result(i).succeeded())
            rows.push_back(cellsOf(run, i));
    // Only the header is left when no terminal qualifies, for example when every one succeeded and
    // onlyFailures is set.
    if (rows.size() == 1)
        return {};

    // Widths come from every row, header included: a Records column whose values are all "42" is 7
    // wide from the header's "Records", so "42" is padded to "     42".
    std::array<qsizetype, 6> width{};
    for (const Cells& cells : rows)
        for (std::size_t c = 0; c < cells.size(); ++c)
            width[c] = std::max(width[c], cells[c].size());
    // Numbers stand to the right; the result, last, is not padded.
    constexpr std::array<bool, 6> RightAligned = {false, false, false, true, true, false};
    QString table;
    for (const Cells& cells : rows) {
        QStringList line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c + 1 == cells.size())
                line << cells[c];
            else
                line << (RightAligned[c] ? cells[c].rightJustified(width[c]) : cells[c].leftJustified(width[c]));
        }
        table += line.join("  ") + '\n';
    }
    return table;
}
