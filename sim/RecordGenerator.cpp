#include "sim/RecordGenerator.h"

#include "sdk/protocol/DeviceTime.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

namespace {

protocol::DeviceDateTime calendarTime(std::int64_t secondsSince1970)
{
    using namespace std::chrono;
    const sys_seconds at{seconds(secondsSince1970)};
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> clock(at - day);
    return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), int(clock.hours().count()),
            int(clock.minutes().count()), int(clock.seconds().count())};
}

} // namespace

std::int32_t addGeneratedRecords(AttendanceDataset& dataset, std::uint64_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const std::uint32_t users = std::uint32_t(std::clamp<std::uint64_t>(count / 20, 1, 500));
    dataset.reserve(dataset.count() + count);

    // 2021-01-04 07:00:00 plus up to a year, depending on the seed.
    std::int64_t now = 1609743600 + std::int64_t(random() % (365u * 86400));
    const std::uint8_t states[] = {0, 1, 0, 1, 0, 1, 2, 3, 4, 5};
    for (std::uint64_t i = 0; i < count; ++i) {
        now += 1 + random() % 600;
        const std::uint16_t uid = std::uint16_t(1 + random() % users);
        protocol::AttendanceRecord record;
        record.uid = uid;
        record.userId = std::to_string(1000 + uid);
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
