#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What the command line of yoklama-fetch asks for.
struct FetchOptions {
    QString listPath;                     // the terminal list
    QString outPath;                      // the transfer file
    std::vector<std::int32_t> terminals;  // the "No" of each row to fetch; empty: every row
    int parallel = 4;                     // terminals fetched at once
    bool newOnly = false;                 // append only records not taken before
    bool syncClock = false;               // set each terminal's clock after its download
    std::chrono::seconds timeout{10};     // silence after which a terminal is given up
    bool quiet = false;                   // print failures only
};

// Parses the arguments (without the program name); "--name value" and "--name=value" both
// serve. Without --list the list is TermList.lst beside the executable; without --out the
// transfer file is the one Settings.ini names, as in the window. On a bad argument returns
// nothing and sets error to a line that names it.
std::optional<FetchOptions> parseFetchArguments(const QStringList& arguments, QString& error);

extern const char* const FetchUsage;
