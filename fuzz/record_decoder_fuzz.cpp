// Treats arbitrary bytes as an attendance dataset: detects its form with a count taken
// from the input, then decodes every record in every form, past the end included.
#include "sdk/protocol/AttendanceRecords.h"
#include "sdk/protocol/DeviceTime.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace protocol;
    if (size < 2)
        return 0;
    const std::int64_t count = std::int64_t(data[0]) - 16;  // negative and zero counts too
    const ByteView dataset(data + 1, size - 1);
    const ByteView records = datasetRecords(dataset).value_or(dataset);
    const auto form = detectRecordForm(records, count, data[0] & 1 ? "YK100_TFT" : "");
    if (form && records.size() % recordSize(*form) != 0)
        std::abort();
    for (const RecordForm f : {RecordForm::Tft40, RecordForm::Extended16, RecordForm::Compact8}) {
        const std::size_t n = recordCount(records, f);
        for (std::size_t i = 0; i <= n; ++i) {
            const auto record = decodeRecord(records, f, i);
            if (record.has_value() != (i < n))
                std::abort();
            if (record && isPlausible(*record) && !encodeDeviceTime(decodeDeviceTime(record->time)))
                std::abort();
        }
    }
    return 0;
}
