#include "sim/AttendanceDataset.h"

using namespace protocol;

AttendanceDataset::AttendanceDataset(RecordForm form)
    : form_(form), bytes_(4, 0)
{
}

void AttendanceDataset::add(const AttendanceRecord& record)
{
    appendRecord(bytes_, record, form_);
    writeU32(bytes_.data(), std::uint32_t(bytes_.size() - 4));
}

void AttendanceDataset::reserve(std::size_t records)
{
    bytes_.reserve(4 + records * recordSize(form_));
}

std::size_t AttendanceDataset::count() const
{
    return (bytes_.size() - 4) / recordSize(form_);
}

AttendanceRecord AttendanceDataset::record(std::size_t index) const
{
    return *decodeRecord(ByteView(bytes_).subspan(4), form_, index);
}
