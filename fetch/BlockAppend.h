#pragma once
#include <QString>
#include <functional>
#include <string>

#include "fetch/TransferBlock.h"

// Appends one terminal's block to the transfer file at outPath and remembers what it took
// in the state file beside it, both under the transfer file's lock, so that runs at once
// take turns and each sees what the one before it remembered. formBlock runs once the lock
// is held, so terminals fetched at once hold their lines in memory one at a time. With
// newOnly only the lines after the records taken before go in.
//
// The lines reach the disk before the state file is replaced; when either write fails, the
// lines are taken back off the file, so the file never ends in a partial line and the state
// always says exactly what is in it. Raises FileError or MessageError; returns the number
// of lines appended.
qsizetype appendTerminalBlock(const QString& outPath, const std::string& serialNumber,
                              const std::function<TransferBlock()>& formBlock, bool newOnly);
