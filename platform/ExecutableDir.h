#pragma once
#include <QString>

// The directory of the running executable with a trailing "/", whatever the working
// directory. The program's own files live in dataDir(), which starts from here.
QString executableDir();
