/*
 * Each worker thread takes the next row index from next_ under mutex_, fetches that row with a
 * ProtocolSdk of its own, then stores the result and counts it in finished_. While a download
 * runs, Reachable keeps the row's terminal in active_, so cancel() can reach it from another
 * thread. The destructor joins every worker, so results and progress outlive all writers.
 */
#include "fetch/FetchRun.h"

#include <algorithm>
#include <stdexcept>

#include "fetch/BlockAppend.h"
#include "fetch/TerminalFetch.h"
#include "platform/DataDir.h"
#include "sdk/ProtocolSdk.h"

namespace {

// Every wait on a terminal ends after `silence`: a reply, a whole operation and the gap
// between packets of the log. A TCP connect gets at most half of it, so a terminal that
// only listens on UDP still has time to answer there.
SessionTimings timingsFor(std::chrono::seconds silence)
{
    SessionTimings timings;
    timings.reply = silence;
    timings.operation = silence;
    timings.betweenPackets = silence;
    // With a 10-second timeout, connect gets at most 5 seconds, and reply, operation and packet
    // gap get 10 each.
    timings.connect = std::min<std::chrono::milliseconds>(timings.connect, silence / 2);
    timings.goodbye = std::min<std::chrono::milliseconds>(timings.goodbye, silence);
    return timings;
}

}   // namespace

FetchRun::FetchRun(std::vector<TerminalRow> rows, const FetchOptions& options)
    : rows_(std::move(rows)), options_(options), comLinkDirectory_(dataDir().toStdString()),
      progress_(rows_.size()), results_(rows_.size()), active_(rows_.size(), nullptr)
{
    // Never more workers than rows: with parallel 4 and 2 rows, 2 threads start; with no rows,
    // none start and finished() is true at once.
    const std::size_t workers = std::min<std::size_t>(std::size_t(std::max(options.parallel, 1)), rows_.size());
    for (std::size_t i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

FetchRun::~FetchRun()
{
    for (std::thread& worker : workers_)
        worker.join();
}

bool FetchRun::cancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool FetchRun::finished() const
{
    std::lock_guard lock(mutex_);
    return finished_ == rows_.size();
}

void FetchRun::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (TerminalSdk* terminal : active_)
        if (terminal)
            terminal->cancel();
}

void FetchRun::work()
{
    for (;;) {
        std::size_t i = 0;
        {
            std::lock_guard lock(mutex_);
            if (next_ == rows_.size())
                return;
            i = next_++;
        }
        TerminalResult result = fetch(i);
        // The result is stored under the lock before finished_ counts it, so when finished()
        // returns true every result is complete.
        std::lock_guard lock(mutex_);
        results_[i] = std::move(result);
        progress_[i].phase = FetchProgress::Phase::Finished;
        ++finished_;
    }
}

// Keeps a row's terminal layer where cancel() reaches it, for as long as it lives.
class FetchRun::Reachable {
public:
    // Raises when the run is cancelled already.
    Reachable(FetchRun& run, std::size_t i, TerminalSdk& terminal) : run_(run), i_(i)
    {
        std::lock_guard lock(run_.mutex_);
        // A worker that takes a row after cancel() ends here; fetch catches the exception and
        // records it as the row's problem.
        if (run_.cancelled_)
            throw std::runtime_error("cancelled before it started");
        run_.active_[i_] = &terminal;
    }
    ~Reachable()
    {
        std::lock_guard lock(run_.mutex_);
        run_.active_[i_] = nullptr;
    }
    Reachable(const Reachable&) = delete;
    Reachable& operator=(const Reachable&) = delete;

private:
    FetchRun& run_;
    std::size_t i_;
};

TerminalResult FetchRun::fetch(std::size_t i)
{
    const auto start = std::chrono::steady_clock::now();
    TerminalResult result;
    try {
        ProtocolSdk terminal(comLinkDirectory_, timingsFor(options_.timeout));
        // Declared after terminal, so it is destroyed first and active_ never keeps a pointer to a
        // destroyed terminal.
        const Reachable reachable(*this, i, terminal);
        TerminalFetch job(terminal, rows_[i], progress_[i]);
        if (job.load()) {
            try {
                result.appended = appendTerminalBlock(
                    options_.outPath, job.serialNumber(), [&job] { return job.formLines(); }, options_.newOnly);
            } catch (const std::exception& error) {
                // Appending problems are recorded instead of ending the fetch, so finish still
                // runs and the result reports a failure.
                job.problems().push_back(options_.outPath.toStdString() + ": " + error.what());
            }
            job.finish(options_.syncClock);
        }
        result.problems = std::move(job.problems());
        // Checked after the work, so every row of a cancelled run that got this far reports the
        // cancellation, even if its download completed.
        if (cancelled())
            result.problems.push_back("cancelled");
    } catch (const std::exception& error) {
        result.problems.push_back(error.what());
    }
    result.elapsed = std::chrono::steady_clock::now() - start;
    return result;
}
