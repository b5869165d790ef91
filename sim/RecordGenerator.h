#pragma once
#include "sim/AttendanceDataset.h"

#include <cstdint>

// Adds `count` made-up but plausible records: enroll numbers of a pool of users, times
// rising through working days from 2021 on, verify modes 0-2 and states 0-5 (mostly
// check-in and check-out). The same seed always gives the same records.
// Returns the size of the user pool the enroll numbers come from.
std::int32_t addGeneratedRecords(AttendanceDataset& dataset, std::uint64_t count, std::uint32_t seed);
