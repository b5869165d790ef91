#pragma once
#include <cstdint>

class TfMain;

// Process-wide values shared by the handlers; they live as long as the process.
inline TfMain* fMain = nullptr;              // the one main window, set before FormCreate runs
inline int32_t CurrentMachineNumber = 0;     // machine number passed to every terminal call
inline int32_t AttendanceRecordCount = 0;    // record total from the device summary
