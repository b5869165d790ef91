#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <string>

// What earlier runs took from one terminal: how many records from the start of its log, and
// the digest of the last of them (empty when none was taken).
struct TakenRecords {
    std::int64_t count = 0;
    std::string lastDigest;

    bool operator==(const TakenRecords&) const = default;
};

// What every run took, per terminal serial number.
using FetchedState = std::map<std::string, TakenRecords>;

// The state file beside the transfer file: "<out>.fetched.json".
QString fetchedStatePath(const QString& outPath);

// Reads the state file; a missing file is the empty state. A file that cannot be read or
// holds no state raises MessageError "<path>: <why>".
FetchedState readFetchedState(const QString& path);

// Replaces the state file atomically; FileError when it cannot be written.
void writeFetchedState(const QString& path, const FetchedState& state);
