#pragma once
#include "sdk/protocol/AttendanceRecords.h"

#include <cstddef>
#include <memory>

// The terminal's attendance log, held as the bytes it serves: the u32 total, then the
// records packed in one form. A million records stay one 40 MB buffer, which replies in
// flight and the state saver share instead of copying.
class AttendanceDataset {
public:
    explicit AttendanceDataset(protocol::RecordForm form);

    // Copies the buffer first when a reply or a save still holds it.
    void add(const protocol::AttendanceRecord& record);
    void reserve(std::size_t records);

    protocol::RecordForm form() const { return form_; }
    std::size_t count() const;
    // The whole dataset as a bulk read sends it.
    protocol::ByteView bytes() const { return *bytes_; }
    // The same bytes, kept alive for as long as the holder needs them.
    std::shared_ptr<const protocol::Bytes> shared() const { return bytes_; }
    protocol::AttendanceRecord record(std::size_t index) const;

private:
    protocol::Bytes& own();

    protocol::RecordForm form_;
    std::shared_ptr<protocol::Bytes> bytes_;
};
