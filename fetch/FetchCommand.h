#pragma once
#include <QStringList>

// Exit codes of yoklama-fetch.
namespace fetchexit {
inline constexpr int AllFetched = 0;
inline constexpr int SomeFailed = 1;
inline constexpr int Unusable = 2;   // bad arguments, or a list or output file that cannot serve
} // namespace fetchexit

// Runs yoklama-fetch with its arguments (without the program name): checks the arguments,
// the list and the output file, fetches the terminals with progress lines on standard error
// when it is a terminal, prints the summary on standard output, and gives the exit code.
// SIGINT and SIGTERM cancel the terminals still being fetched; a second one ends the
// program at once.
int runFetchCommand(const QStringList& arguments);
