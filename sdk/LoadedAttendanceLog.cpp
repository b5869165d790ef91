/*
 * Holds the downloaded table whole and decodes records on demand. fromTable checks the dataset and
 * settles the record form once, and next then decodes record nextIndex_ from the record range.
 */
#include "sdk/LoadedAttendanceLog.h"

namespace {
constexpr std::size_t TotalFieldSize = 4;  // u32 byte total before the records (§12.1)
}

std::optional<LoadedAttendanceLog> LoadedAttendanceLog::fromTable(protocol::Bytes table,
                                                                  std::optional<std::int64_t> recordCount)
{
    const auto records = protocol::datasetRecords(table);
    if (!records)
        return std::nullopt;
    const auto form = protocol::detectRecordForm(*records, recordCount);
    if (!form)
        return std::nullopt;
    const std::size_t recordBytes = records->size();
    return LoadedAttendanceLog(std::move(table), recordBytes, *form);
}

protocol::ByteView LoadedAttendanceLog::records() const
{
    // Skips the u32 total and stops at the length fromTable measured, so any bytes past the
    // records never reach decodeRecord.
    return protocol::ByteView(table_).subspan(TotalFieldSize, recordBytes_);
}

std::optional<protocol::AttendanceRecord> LoadedAttendanceLog::next()
{
    auto record = protocol::decodeRecord(records(), form_, nextIndex_);
    // The index moves only when a record was decoded, so every call after the last one again gives
    // nothing.
    if (record)
        ++nextIndex_;
    return record;
}
