#pragma once
#include "sdk/protocol/AttendanceRecords.h"

#include <cstddef>

// The terminal's attendance log, held as the bytes it serves: the u32 total, then the
// records packed in one form. A million records stay one 40 MB buffer.
class AttendanceDataset {
public:
    explicit AttendanceDataset(protocol::RecordForm form);

    void add(const protocol::AttendanceRecord& record);
    void reserve(std::size_t records);

    protocol::RecordForm form() const { return form_; }
    std::size_t count() const;
    // The whole dataset as a bulk read sends it.
    protocol::ByteView bytes() const { return bytes_; }
    protocol::AttendanceRecord record(std::size_t index) const;

private:
    protocol::RecordForm form_;
    protocol::Bytes bytes_;
};
