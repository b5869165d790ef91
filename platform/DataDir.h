#pragma once
#include <QString>

// The directory of the program's own files (TermList.lst, Settings.ini, the default
// Records.txt, the COM<n> links), with a trailing "/"; every reader and writer of those
// files asks here. It is the executable's directory when the program may write there (a
// build tree, a portable copy), so nothing moves for a program run from where it was
// built; otherwise (an installed program) the user's data directory,
// $XDG_DATA_HOME/yoklama (normally ~/.local/share/yoklama), created on first use.
// When neither can be written, the user's directory is named all the same: a file there
// then fails to read ("File not found") or to save ("File access denied", ...) with the
// usual error box, and nothing is written elsewhere.
QString dataDir();
