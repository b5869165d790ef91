#!/usr/bin/env bash
# `cpack -G DEB` builds a package that depends on the Qt, libjpeg and font packages the
# program needs and holds exactly the expected files under /usr; the window unpacked from
# it keeps its files where it should (installed-window.sh).
# Usage: package-test.sh BUILD_DIR PROGRAM ...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"   # an unprivileged user runs the program from here

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
packages=("$work"/out/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb: ${packages[*]}"
deb=${packages[0]}

dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
# Found by dpkg-shlibdeps from the programs' libraries, and named for what it cannot see.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo libc6 \
               qt6-qpa-plugins fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

diff -u <("$here/expected-files.sh" "$@" | sed 's|^|usr/|' | sort) \
        <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
echo "ok: the package holds the expected files"

dpkg-deb -x "$deb" "$work/root"
chmod 755 "$work/root"
"$here/installed-window.sh" "$work/root/usr"
