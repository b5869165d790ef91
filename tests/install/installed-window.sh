#!/usr/bin/env bash
# Starts the yoklama installed under PREFIX on a private X server, as an operator would:
# with no terminal list yet it shows the error box; Enter closes it, then Alt+E ("Ekle")
# adds a terminal. Checks where the new TermList.lst lands:
#  - a user who cannot write PREFIX/bin: in ~/.local/share/yoklama of a fresh HOME, or in
#    $XDG_DATA_HOME/yoklama when that is set;
#  - the user who owns PREFIX/bin (a portable copy): beside the executable.
# As root the unprivileged user is nobody (65534); otherwise it is the caller with
# PREFIX/bin made read-only.
# Usage: installed-window.sh PREFIX
set -euo pipefail
prefix=$(realpath "$1")
exe="$prefix/bin/yoklama"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$work" "$prefix/bin" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A failure shows what the program said.
fail() {
  [ ! -s "$work/program.log" ] || { echo "--- program output:"; cat "$work/program.log"; } >&2
  [ ! -s "$work/xvfb.log" ] || { echo "--- X server output:"; cat "$work/xvfb.log"; } >&2
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb picks a free display and writes its number to the pipe. It lets any local user in
# (-ac) and keeps running when a program leaves (-noreset: a reset refuses the next one).
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -ac -noreset 2>"$work/xvfb.log" &
                     echo "pid $!")
read -r _ xvfb_pid <&"$display_fd"
pids+=("$xvfb_pid")
read -r display <&"$display_fd"
export DISPLAY=":$display"

if [ "$(id -u)" -eq 0 ]; then
  unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  unprivileged_owner=65534:65534
else
  unprivileged=()
  unprivileged_owner=""
fi

# A directory the given user owns (a HOME, a runtime directory).
user_dir() {
  local dir
  dir=$(mktemp -d -p "$work")
  [ -z "$1" ] || chown "$1" "$dir"
  echo "$dir"
}

# window_named PATTERN PID: the first visible window whose name matches, once one shows
# (within 60 s and while the program PID runs). A search that meets a window closing
# meanwhile (the error box) fails and is tried again.
window_named() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -z "$id" ] || { echo "$id"; return 0; }
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The TermList.lst record of the window's default entry fields: terminal 1, "Terminal",
# no address, no port, 115200 baud (length byte, text, zeros up to the field's size).
expected_list=$(mktemp -p "$work")
printf '\0011\0\0\010Terminal%22s\0%15s\0%5s\006115200%4s' | tr ' ' '\0' >"$expected_list"
[ "$(stat -c %s "$expected_list")" -eq 68 ] || fail "the expected record is not 68 bytes"

# add_terminal OWNER HOME EXPECTED [VAR=VALUE ...]: runs the program as the user of
# "${runner[@]}" (who owns directories as OWNER) with that HOME and environment, closes the
# error box, adds a terminal and waits until EXPECTED holds the new list.
add_terminal() {
  local owner=$1 home=$2 expected=$3
  shift 3
  local runtime
  runtime=$(user_dir "$owner")
  chmod 700 "$runtime"
  env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb "$@" \
    "${runner[@]}" "$exe" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=("$pid")

  local box window
  box=$(window_named '^Yoklama$' "$pid") || fail "no error box for the missing list"
  xdotool windowfocus --sync "$box" key Return

  window=$(window_named '^Terminal Program' "$pid") || fail "no main window"
  xdotool windowfocus --sync "$window" key alt+e
  for _ in $(seq 100); do
    [ -s "$expected" ] && break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -f "$expected" ] || fail "no terminal list at $expected"
  cmp "$expected" "$expected_list" || fail "$expected does not hold the added terminal"
  echo "ok: $expected"
}

# A user who cannot write PREFIX/bin: the list goes to ~/.local/share/yoklama.
chmod a-w "$prefix/bin"
runner=("${unprivileged[@]}")
home=$(user_dir "$unprivileged_owner")
add_terminal "$unprivileged_owner" "$home" "$home/.local/share/yoklama/TermList.lst"
[ ! -e "$prefix/bin/TermList.lst" ] || fail "a list was written beside the executable"

# ... or to $XDG_DATA_HOME/yoklama when that is set.
home=$(user_dir "$unprivileged_owner")
data=$(user_dir "$unprivileged_owner")
add_terminal "$unprivileged_owner" "$home" "$data/yoklama/TermList.lst" XDG_DATA_HOME="$data"
[ ! -e "$home/.local" ] || fail "$home/.local was made although XDG_DATA_HOME is set"

# The owner of PREFIX/bin: the list goes beside the executable and HOME stays untouched.
chmod u+w "$prefix/bin"
runner=()
home=$(user_dir "")
add_terminal "" "$home" "$prefix/bin/TermList.lst"
[ ! -e "$home/.local/share/yoklama" ] || fail "a data directory was made in $home"
