#pragma once
#include <QString>

class FetchRun;

// The table printed when a run ends, one row per terminal: its No and name, address, lines
// appended, time taken and result ("ok", or what failed with the error number and its
// meaning). With onlyFailures it holds the failed terminals alone. Empty when it has no
// terminal to show.
QString summaryTable(const FetchRun& run, bool onlyFailures);
