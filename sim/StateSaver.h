#pragma once
#include "sim/StateFile.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Writes the state file off the serving path. save() hands over a snapshot and returns at
// once; a writer thread writes the newest snapshot it holds, so a burst of changes costs
// one write and a command costs the same however long the log is. The records' text is
// made once and reused while the records stay the same. Each write goes to a temporary
// file beside the state file and is renamed over it, so the file is never seen
// half-written, and keeps the file's permissions.
class StateSaver {
public:
    // Refuses (false, `error` set) a state file that could not be written back: one that is
    // read-only or not a regular file, or whose directory is missing or cannot take the
    // temporary file.
    static bool checkWritable(const std::string& path, std::string& error);

    StateSaver(std::string path, std::function<void(const std::string& error)> onError);
    // finish()
    ~StateSaver();
    StateSaver(const StateSaver&) = delete;
    StateSaver& operator=(const StateSaver&) = delete;

    // Writes on the calling thread and waits for it: for the first write at start.
    bool writeNow(const StateSnapshot& snapshot, std::string& error);
    // Hands the snapshot to the writer thread. `written`, when given, runs on that thread
    // once this snapshot (or a newer one) has been written, told whether that worked.
    void save(StateSnapshot snapshot, std::function<void(bool ok)> written = {});
    // Writes what is still pending and stops the writer thread. false when a write failed
    // and nothing written since made up for it.
    bool finish();

private:
    void run();
    bool write(const StateSnapshot& snapshot, std::string& error);

    std::string path_;
    std::function<void(const std::string&)> onError_;

    std::mutex writing_;  // held while a write uses the cached records text
    AttendanceDataset cachedRecords_{protocol::RecordForm::Tft40};
    std::shared_ptr<const RecordExtras> cachedExtras_;
    std::string cachedRecordsText_;
    bool lastWriteFailed_ = false;

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    std::optional<StateSnapshot> pending_;
    std::vector<std::function<void(bool)>> whenWritten_;
    bool stopping_ = false;
    std::thread thread_;
};
