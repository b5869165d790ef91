/*
 * Keeps the log in one shared byte buffer with copy-on-write. Readers take the shared pointer, and
 * every change goes through own(), which copies the buffer first when anyone else still holds it.
 */
#include "sim/AttendanceDataset.h"

using namespace protocol;

AttendanceDataset::AttendanceDataset(RecordForm form)
    : form_(form), bytes_(std::make_shared<Bytes>(4, 0))
{
}

Bytes& AttendanceDataset::own()
{
    if (bytes_.use_count() > 1)
        bytes_ = std::make_shared<Bytes>(*bytes_);
    return *bytes_;
}

void AttendanceDataset::add(const AttendanceRecord& record)
{
    Bytes& bytes = own();
    appendRecord(bytes, record, form_);
    // Rewrites the leading u32 as the byte count after the four-byte prefix; three records of n
    // bytes each give 3n.
    writeU32(bytes.data(), std::uint32_t(bytes.size() - 4));
}

void AttendanceDataset::reserve(std::size_t records)
{
    own().reserve(4 + records * recordSize(form_));
}

std::size_t AttendanceDataset::count() const
{
    return (bytes_->size() - 4) / recordSize(form_);
}

AttendanceRecord AttendanceDataset::record(std::size_t index) const
{
    return *decodeRecord(ByteView(*bytes_).subspan(4), form_, index);
}
