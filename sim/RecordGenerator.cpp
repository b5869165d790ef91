/*
 * Fills a dataset with seeded pseudo-random records. The mt19937 seed fixes the whole sequence.
 * Times rise by 1 to 600 seconds per record, and each time is turned into calendar fields and
 * encoded for the device, wrapping back when encoding fails.
 */
#include "sim/RecordGenerator.h"

#include "sdk/protocol/DeviceTime.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Calendar date and time of a count of seconds since 1970 (proleptic Gregorian, no time
// zone), by the days-to-civil algorithm: cheap enough for a million records.
protocol::DeviceDateTime calendarTime(std::int64_t secondsSince1970)
{
    // Plain integer division is enough here because the only caller passes seconds that are never
    // negative.
    const std::int64_t days = secondsSince1970 / 86400;
    const std::int64_t secondOfDay = secondsSince1970 % 86400;
    // Shifts the epoch so that years begin in March and the leap day falls last; 146097 is the
    // number of days in a 400-year era.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // shiftedMonth 0 is March, so 0-9 map to March-December and 10-11 to January-February. Those
    // last two belong to the next year, which is why the year adds one.
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day, int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60)};
}

} // namespace

std::int32_t addGeneratedRecords(AttendanceDataset& dataset, std::uint64_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    // One user per 20 records, clamped to 1..500: 100 records give 5 users, and 50,000 or more
    // give 500.
    const std::uint32_t users = std::uint32_t(std::clamp<std::uint64_t>(count / 20, 1, 500));
    dataset.reserve(dataset.count() + count);
    std::vector<std::string> enrollNumbers;
    // Index 0 is never used because uids start at 1; uid 1 gets enroll number 1001.
    for (std::uint32_t uid = 0; uid <= users; ++uid)
        enrollNumbers.push_back(std::to_string(1000 + uid));

    // 2021-01-04 07:00:00 plus up to a year, depending on the seed.
    std::int64_t now = 1609743600 + std::int64_t(random() % (365u * 86400));
    const std::uint8_t states[] = {0, 1, 0, 1, 0, 1, 2, 3, 4, 5};
    for (std::uint64_t i = 0; i < count; ++i) {
        now += 1 + random() % 600;
        const std::uint16_t uid = std::uint16_t(1 + random() % users);
        protocol::AttendanceRecord record;
        record.uid = uid;
        record.userId = enrollNumbers[uid];
        record.verify = std::uint8_t(random() % 3);
        record.state = states[random() % std::size(states)];
        // Past 2099 (only after billions of records) the times start again in 2021.
        auto time = protocol::encodeDeviceTime(calendarTime(now));
        if (!time) {
            now = 1609743600;
            time = protocol::encodeDeviceTime(calendarTime(now));
        }
        record.time = *time;
        dataset.add(record);
    }
    return count == 0 ? 0 : std::int32_t(users);
}
