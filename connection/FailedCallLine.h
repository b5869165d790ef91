#pragma once
#include <QString>
#include <cstdint>

class TerminalSdk;

// The memo line for a terminal call that failed, with the terminal layer's error number:
// "! GetDeviceStatus(6) ErrorNo.=-3".
QString failedCallLine(const char* operation, int32_t item, TerminalSdk& terminal);
