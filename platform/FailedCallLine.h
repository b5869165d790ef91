#pragma once
#include <QString>
#include <cstdint>

// The memo line for a terminal call that failed, with the error number the terminal layer
// gave for it: "! ConnectSerial ErrorNo.=-5", or with the call's item
// "! GetDeviceStatus(6) ErrorNo.=-3".
QString failedCallLine(const char* operation, int32_t errorNumber);
QString failedCallLine(const char* operation, int32_t item, int32_t errorNumber);
