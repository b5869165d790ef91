#pragma once
#include "sdk/TerminalSdk.h"
#include "terminals/TerminalListFile.h"

// What one connect attempt did: the terminal call it made and that call's flag.
struct ConnectAttempt {
    const char* operation;   // "ConnectNetwork" or "ConnectSerial"
    bool connected;
};

// Connects to the terminal of a list row. A row with an address is a network terminal,
// reached at that address and the port cell; a row without one is on a serial line, given
// by its COM port, number and baud-rate cells. Cells are converted (baud rate, number, then
// port for a serial row) before any terminal call; a cell that is not integer text raises
// ConversionError.
ConnectAttempt connectTerminal(TerminalSdk& terminal, const TerminalRow& row);
