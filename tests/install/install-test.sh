#!/usr/bin/env bash
# `cmake --install` of the build into a temporary prefix installs exactly the expected
# files, and the installed window keeps its files where it should (installed-window.sh).
# Usage: install-test.sh BUILD_DIR PROGRAM ...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"   # an unprivileged user runs the program from here
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
diff -u <("$here/expected-files.sh" "$@" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort)
echo "ok: the prefix holds the expected files"

"$here/installed-window.sh" "$prefix"
