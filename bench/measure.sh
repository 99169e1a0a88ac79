#!/usr/bin/env bash
# Whole-process cost of the program against a floor, the smallest static C
# program this toolchain makes ("int main(void) { return 0; }", gcc -O2 -static):
# instruction counts under valgrind's callgrind, which repeat exactly, and peak
# resident memory. Prints a markdown table. It reports; it fails no build.
#
#   bash bench/measure.sh [PROGRAM]     (default: build/release/test, built if missing)
#
# Every run gets an empty environment: the C library's start-up reads the
# environment, so its size would otherwise move both counts.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
program=${1:-$root/build/release/test}

if ! command -v gcc >/dev/null; then
  echo "measure.sh: gcc is needed for the floor program; nothing measured" >&2
  exit 0
fi
if ! command -v valgrind >/dev/null; then
  echo "measure.sh: valgrind is needed for instruction counts; nothing measured" >&2
  exit 0
fi
if (( $# == 0 )) && ! command -v "$program" >/dev/null; then
  echo "measure.sh: building $program" >&2
  (cd "$root" && cmake --workflow --preset release >/dev/null)
fi
if ! command -v "$program" >/dev/null; then
  echo "measure.sh: no program at $program" >&2
  exit 1
fi
valgrind=$(command -v valgrind)
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/dir"

printf 'int main(void) { return 0; }\n' >"$work/floor.c"
gcc -O2 -static -o "$work/floor" "$work/floor.c"

# Runs a program in an empty environment and prints its exit status and its
# peak resident set size in KiB, as the kernel accounts them for the child.
# Static, so that the forked child is small before exec: the kernel carries the
# larger of the two high-water marks across exec.
cat >"$work/peak.c" <<'EOF'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    char* empty[] = {NULL};
    execve(argv[1], argv + 1, empty);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) return 2;
  printf("%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
         usage.ru_maxrss);
  return 0;
}
EOF
gcc -O2 -static -o "$work/peak" "$work/peak.c" 2>/dev/null ||
  gcc -O2 -o "$work/peak" "$work/peak.c"

# instructions EXPECTED_STATUS PROGRAM ARGS...: the instruction count of the
# whole process, start-up and exit included.
instructions() {
  local expected=$1 status=0 out
  shift
  out=$work/run.cg
  env -i "$valgrind" --tool=callgrind --callgrind-out-file="$out" "$@" \
    >/dev/null 2>"$work/valgrind.log" || status=$?
  if (( status != expected )); then
    echo "measure.sh: warning: status $status, expected $expected: $1 ${2-} ${3-} ..." >&2
  fi
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out"
}

# peak_rss PROGRAM ARGS...: the median of seven runs, in KiB.
peak_rss() {
  local i
  for ((i = 0; i < 7; i++)); do
    "$work/peak" "$@" | cut -d' ' -f2
  done | sort -n | sed -n 4p
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
per_operand() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) / n }'; }

# x -a x -a ... x with the given (odd) number of operands.
make_chain() {
  local i
  chain=(x)
  for ((i = 1; i < $1; i += 2)); do chain+=(-a x); done
}
# ( ( ... x ... ) ) with the given depth: 2 * depth + 1 operands.
make_nesting() {
  local i
  nesting=()
  for ((i = 0; i < $1; i++)); do nesting+=("("); done
  nesting+=(x)
  for ((i = 0; i < $1; i++)); do nesting+=(")"); done
}

typical=(-d "$work/dir" -a 3 -lt 10)

floor_i=$(instructions 0 "$work/floor")
typical_i=$(instructions 0 "$program" "${typical[@]}")
one_i=$(instructions 0 "$program" x)
string_i=$(instructions 0 "$program" abc = abc)
length_i=$(instructions 0 "$program" -l abc -lt -l abcdef)

make_chain 10001
chain_small_i=$(instructions 0 "$program" "${chain[@]}")
make_chain 100001
chain_i=$(instructions 0 "$program" "${chain[@]}")
make_nesting 5000
nesting_small_i=$(instructions 0 "$program" "${nesting[@]}")
make_nesting 50000
nesting_i=$(instructions 0 "$program" "${nesting[@]}")

# The same pair once more in this shell's own environment.
inherited() {
  "$valgrind" --tool=callgrind --callgrind-out-file="$work/env.cg" "$@" \
    >/dev/null 2>&1 || true
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$work/env.cg"
}
env_bytes=$(env | wc -c)
floor_env_i=$(inherited "$work/floor")
typical_env_i=$(inherited "$program" "${typical[@]}")

floor_kib=$(peak_rss "$work/floor")
typical_kib=$(peak_rss "$program" "${typical[@]}")

cat <<EOF
Program: $program
Floor: \`int main(void) { return 0; }\`, gcc -O2 -static ($(gcc -dumpfullversion)).
Instructions: callgrind, whole process, empty environment unless noted.

| Measurement | Value | Target |
|---|---:|---|
| Floor: instructions | $floor_i | |
| \`test -d DIR -a 3 -lt 10\`: instructions | $typical_i | |
| \`test -d DIR -a 3 -lt 10\` / floor | $(ratio "$typical_i" "$floor_i") | at most 1.10 |
| The same in this shell's environment ($env_bytes bytes): floor, test, ratio | $floor_env_i, $typical_env_i, $(ratio "$typical_env_i" "$floor_env_i") | |
| \`test x\`: instructions | $one_i | |
| \`test abc = abc\`: instructions | $string_i | |
| \`test -l abc -lt -l abcdef\`: instructions | $length_i | |
| Floor: peak resident memory | $floor_kib KiB | |
| \`test -d DIR -a 3 -lt 10\`: peak resident memory | $typical_kib KiB | |
| Peak resident memory / floor | $(ratio "$typical_kib" "$floor_kib") | at most 1.5 |
| Chain \`x -a x … x\`, 100 001 operands: instructions per operand | $(per_operand "$chain_i" "$one_i" 100000) | at most 25 |
| Chain, 10 001 operands: instructions per operand | $(per_operand "$chain_small_i" "$one_i" 10000) | the same: linear |
| Nesting \`( ( … x … ) )\`, depth 50 000 (100 001 operands): instructions per operand | $(per_operand "$nesting_i" "$one_i" 100000) | linear |
| Nesting, depth 5 000 (10 001 operands): instructions per operand | $(per_operand "$nesting_small_i" "$one_i" 10000) | the same: linear |
EOF
