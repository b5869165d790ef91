#pragma once
#include <QString>

#include "terminals/TerminalListFile.h"

// Where a list row's terminal is reached: "10.0.0.5:4370" on the network, "COM3 115200" on a
// serial line.
QString rowAddress(const TerminalRow& row);
