#pragma once
#include <QString>

// The directory of the running executable with a trailing "/", whatever the working
// directory: executableDir() + "TermList.lst".
QString executableDir();
