#!/usr/bin/env bash
# Prints, one a line and relative to the prefix, every file an install must hold: the
# given programs in bin, the desktop entry, the icon in two sizes, the metainfo file and
# the README. Nothing else belongs there (no tests, fuzz targets or benchmarks).
# Usage: expected-files.sh PROGRAM ...
set -euo pipefail
for program in "$@"; do
  echo "bin/$program"
done
cat <<'LIST'
share/applications/yoklama.desktop
share/doc/yoklama/README.md
share/icons/hicolor/256x256/apps/yoklama.png
share/icons/hicolor/48x48/apps/yoklama.png
share/metainfo/org.yoklama.yoklama.metainfo.xml
LIST
