#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "sdk/protocol/AttendanceRecords.h"

// An attendance log as the terminal sent it, kept as raw bytes: each record is decoded
// only when asked for, so a million records cost their 40 bytes each and no more.
class LoadedAttendanceLog {
public:
    // Nothing when the table is no attendance dataset: not as long as its header says, a
    // record count that disagrees with it, or records of no known form.
    static std::optional<LoadedAttendanceLog> fromTable(protocol::Bytes table,
                                                        std::optional<std::int64_t> recordCount);

    // The next record in the terminal's order; nothing after the last.
    std::optional<protocol::AttendanceRecord> next();

private:
    LoadedAttendanceLog(protocol::Bytes table, std::size_t recordBytes, protocol::RecordForm form)
        : table_(std::move(table)), recordBytes_(recordBytes), form_(form) {}
    protocol::ByteView records() const;

    protocol::Bytes table_;
    std::size_t recordBytes_;
    protocol::RecordForm form_;
    std::size_t nextIndex_ = 0;
};
