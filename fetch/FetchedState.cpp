/*
 * Keeps, for each terminal serial number, how many records were taken and the digest of the last
 * one, as JSON beside the transfer file. A missing file reads as an empty state; a file that
 * cannot be opened or parsed, or that holds a negative count, raises MessageError naming the path.
 * Writing replaces the whole file through saveFileAtomically.
 */
#include "fetch/FetchedState.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"

using nlohmann::json;

// The file: {"terminals": {"<serial number>": {"records": 300, "lastRecord": "<sha-256>"}}}.

QString fetchedStatePath(const QString& outPath)
{
    return outPath + ".fetched.json";
}

FetchedState readFetchedState(const QString& path)
{
    QFile file(path);
    // No state file yet means nothing has been taken from any terminal.
    if (!file.exists())
        return {};
    auto fail = [&path](const std::string& why) { throw MessageError(path.toStdString() + ": " + why); };
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    FetchedState state;
    try {
        const json file = json::parse(bytes.begin(), bytes.end());
        for (const auto& [serial, taken] : file.at("terminals").items()) {
            TakenRecords& entry = state[serial];
            // A missing key or a wrong type raises json::exception, which is reported below as a
            // file that is not a state file.
            entry.count = taken.at("records").get<std::int64_t>();
            entry.lastDigest = taken.at("lastRecord").get<std::string>();
            if (entry.count < 0)
                fail("a negative record count");
        }
    } catch (const json::exception& error) {
        fail(std::string("not a state file of yoklama-fetch (") + error.what() + ")");
    }
    return state;
}

void writeFetchedState(const QString& path, const FetchedState& state)
{
    json terminals = json::object();
    for (const auto& [serial, taken] : state)
        terminals[serial] = {{"records", taken.count}, {"lastRecord", taken.lastDigest}};
    const std::string text = json{{"terminals", terminals}}.dump(2) + "\n";
    saveFileAtomically(path, QByteArray::fromStdString(text));
}
