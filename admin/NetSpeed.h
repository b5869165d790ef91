#pragma once
#include <QString>
#include <cstdint>

// Network-speed names of device setting 29, by the terminal's code.

// The name of code; "10M_H" for a code the table does not hold.
QString netSpeedName(int32_t code);
// The code of the name (exact, case-sensitive); 0 for a name the table does not hold.
int32_t netSpeedCode(const QString& name);
