#!/usr/bin/env bash
# The Windows program's own rules, run under wine against files made here:
# executability by extension, one owner for every file, no links, sockets or
# sticky bits, identity by volume and file index, drive letters and both
# slashes, and the bracket form under "[.exe".
#
# Usage: windows_cases.sh BUILD_DIR   (the directory with test.exe and [.exe)
# Environment: WINE (default /usr/lib/wine/wine64), WINEPREFIX (default: a
# fresh prefix of our own, removed afterwards; the first start takes a while).
set -u

build=${1:?usage: windows_cases.sh BUILD_DIR}
build=$(cd "$build" && pwd -P) || exit 2
wine=${WINE:-/usr/lib/wine/wine64}
exe=$build/test.exe
bracket=$build/[.exe
dos_exe=Z:${build//\//\\}\\test.exe   # the name wine hands the program
for needed in "$wine" "$exe" "$bracket"; do
  if ! ls "$needed" >/dev/null 2>&1; then
    echo "windows_cases: missing $needed" >&2
    exit 2
  fi
done

work=$(mktemp -d) || exit 2
own_prefix=
case "${WINEPREFIX:-}" in
  "") export WINEPREFIX=$work/prefix; own_prefix=yes ;;
esac
export WINEDEBUG=-all
server=$(dirname "$wine")/wineserver
cleanup() {
  case "$own_prefix" in
    yes) WINEPREFIX=$work/prefix "$server" -k >/dev/null 2>&1 ;;
  esac
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The first start of a prefix sets it up and says so on standard error; get
# that over with before any output is compared. A prefix of our own gets a
# server that stays up until the end, so that no run waits for one to start.
case "$own_prefix" in
  yes) "$server" -p >/dev/null 2>&1 </dev/null ;;
esac
"$wine" "$exe" >/dev/null 2>&1 </dev/null

# The fixture directory. Wine shows the root of the Unix tree as drive Z:.
dir=$work/files
mkdir "$dir" && cd "$dir" || exit 2
unix_dir=$(pwd -P)
dos_dir=Z:${unix_dir//\//\\}   # Z:\tmp\...\files
mixed_dir=Z:$unix_dir          # Z:/tmp/.../files

printf 'x' >tool.exe
printf 'x' >SCRIPT.BAT
printf 'notes' >notes.txt
printf 'x' >plain
printf 'x' >'日本.txt'
printf 'a' >a
printf 'b' >b
ln a a-link
mkdir sub && printf 'a' >sub/a
: >empty
printf 'r' >ro && chmod a-w ro
ln -s a sym
mkdir dir dir.exe d.com
touch -d '2001-01-01 00:00:00' old
touch -d '2030-01-01 00:00:00' new
touch -d '1960-06-01 00:00:00' ancient
cp "$exe" '[.exe' && cp "$exe" '[.EXE' && cp "$exe" 'x[.exe' && cp "$exe" '[[.exe'
mkdir 'br[' && cp "$exe" 'br[/test.exe'

passed=0
failed=0

# run PROGRAM ARGS...: the program under wine, in the fixture directory, with
# its status and both outputs kept in files.
run() {
  "$wine" "$@" >"$work/out" 2>"$work/err" </dev/null
  echo $? >"$work/status"
}

# verdict DESCRIPTION STATUS OUT ERR: compares the last run with what it
# must have produced, exactly.
verdict() {
  printf '%s' "$2" >"$work/want_status"
  printf '%s' "$3" >"$work/want_out"
  printf '%s' "$4" >"$work/want_err"
  printf '%s' "$(cat "$work/status")" >"$work/got_status"
  if cmp -s "$work/want_status" "$work/got_status" &&
     cmp -s "$work/want_out" "$work/out" &&
     cmp -s "$work/want_err" "$work/err"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $1"
    echo "  status: want $2, got $(cat "$work/got_status")"
    echo "  stdout: $(od -c "$work/out" | head -3)"
    echo "  stderr: $(od -c "$work/err" | head -3)"
  fi
}

# check STATUS ARGS...: test.exe with ARGS gives STATUS and prints nothing.
check() {
  local status=$1
  shift
  run "$exe" "$@"
  verdict "test $*" "$status" "" ""
}

# -x: executable means a directory or a name with an executable extension;
# a command name may leave the extension out.
check 0 -x tool
check 0 -x tool.exe
check 0 -x TOOL
check 0 -x script        # SCRIPT.BAT
check 0 -x Script.Bat
check 1 -x notes.txt     # exists, but no executable extension
check 1 -x notes
check 1 -x plain
check 0 -x dir
check 0 -x dir.exe
check 1 -x d             # d.com is a directory: never the lookup's answer
check 1 -x missing
check 0 -x "$dos_dir\\tool"
check 0 -x "$mixed_dir/tool"
check 0 -x 'sub\..\tool'

# One owner for every file; no set-id or sticky bits, links or sockets.
check 0 -O a
check 0 -G a
check 0 -O dir
check 0 -G ro
check 1 -O missing
check 1 -G missing
check 1 -u a
check 1 -g a
check 1 -k a
check 1 -k dir
check 1 -S a
check 1 -L sym
check 1 -h sym
check 0 -e sym
check 0 -f sym

# Identity: the volume and the file index, so hard links are the same file
# and two files on one drive are not.
check 0 a -ef a
check 0 a -ef a-link
check 1 a -ef b
check 1 a -ef sub/a
check 0 a -ef "$dos_dir\\a"
check 0 a -ef A
check 0 dir -ef "dir\\"
check 1 dir -ef sub
check 1 a -ef missing

# Drive letters and either slash.
check 0 -d 'C:\windows'
check 0 -d c:/WINDOWS
check 0 -d 'C:'
check 0 -d 'Z:\'
check 0 -f "$dos_dir\\a"
check 0 -f "$mixed_dir/a"
check 0 -f "$mixed_dir\\sub/a"
check 0 -f 'dir\..\a'
check 0 -d 'dir\'
check 1 -f dir
check 1 -e 'Q:\surely\not\there'

# Access, size, times, devices.
check 0 -r ro
check 1 -w ro
check 0 -w a
check 0 -w dir
check 1 -r missing
check 0 -s a
check 1 -s empty
check 0 -e empty
check 0 new -nt old
check 1 old -nt new
check 0 old -ot new
check 0 ancient -ot old
check 0 -c NUL
check 1 -f NUL
check 1 -t 1             # standard output is a file here
check 1 -t 0             # standard input is /dev/null: a device, no console
check 1 -t 7             # not open

# On a terminal, wine gives the program a console: -t is true there.
on_terminal() {
  script -qec "$(printf '%q ' "$wine" "$exe" "$@")" /dev/null >/dev/null 2>&1 </dev/null
  echo $? >"$work/status"
  : >"$work/out"
  : >"$work/err"
}
if command -v script >/dev/null 2>&1; then
  on_terminal -t 1
  verdict 'test -t 1 (on a terminal)' 0 "" ""
  on_terminal -t
  verdict 'test -t (on a terminal)' 0 "" ""
fi

# Words arrive as written: no wildcard expansion by the start-up code.
check 0 '*' = '*'
check 0 '*.txt' = '*.txt'
check 1 -e '*'
check 1 -e '?'

# Words and names arrive as UTF-8 bytes, as on a POSIX host: no character
# is lost to a legacy code page.
check 1 '日' = '本'
check 0 'é' = 'é'
check 1 'é' = $'e\xcc\x81'   # bytes, not characters
check 0 -l 'é' -eq 2
check 0 -f '日本.txt'
check 1 -f '日本.tx'
run "$exe" '(' 'é' 'ü'
verdict 'test ( é ü' 1 "" "$dos_exe: ')' expected, found ü
"

# The bracket form: the last component of the name, without ".exe" in any
# letter case, is "[". Diagnostics and usage show the name as wine passes
# it: the full DOS path.
run "$dir/[.exe" -e a ']'
verdict '[.exe -e a ]' 0 "" ""
run "$dir/[.EXE" -e missing ']'
verdict '[.EXE -e missing ]' 1 "" ""
run "$dir/[.exe" -e a
verdict '[.exe -e a (no closing bracket)' 1 "" "$dos_dir\\[.exe: missing \`]'
"
run "$bracket" x
verdict '[.exe x' 1 "" ""
run "$dir/[.EXE" --help
head -1 "$work/out" >"$work/out_line" && mv "$work/out_line" "$work/out"
verdict '[.EXE --help (first line)' 0 "Usage: $dos_dir\\[.EXE EXPRESSION
" ""
run "$exe" --version
version=$(cat "$work/out")
run "$bracket" --version ']'
verdict '[.exe --version ]' 0 "$version
" ""
for plain_name in 'x[.exe' '[[.exe' 'br[/test.exe'; do
  run "$dir/$plain_name" -e a
  verdict "$plain_name -e a (plain form)" 0 "" ""
done

echo "windows: $passed passed, $failed failed"
case "$failed" in
  0) exit 0 ;;
  *) exit 1 ;;
esac
