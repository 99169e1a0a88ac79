#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process cost of the program against two floors, the smallest static C
# programs this machine makes ("int main(void) { return 0; }" built with
# gcc -O2 -static against glibc, and with musl-gcc -O2 -static against musl when
# musl's toolchain is there): instruction counts under valgrind's callgrind,
# which repeat exactly; file size; whole-process CPU time as the median of
# interleaved runs; peak resident memory; and the largest argument vector that
# still runs under small stack limits. Prints markdown tables. It reports; it
# fails no build.
#
#   bash bench/measure.sh [PROGRAM...]  (default: build/release/test, built if missing)
#
# The first program is the one held to the targets; more programs (another
# build, such as one configured with -DTEST_LIBC=system) get a row each.
# Every run gets an empty environment: the C library's start-up reads the
# environment, so its size would otherwise move the counts.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
programs=("$@")
if (( ${#programs[@]} == 0 )); then programs=("$root/build/release/test"); fi
names=("${programs[@]}")  # as given, for the tables

if ! command -v gcc >/dev/null; then
  echo "measure.sh: gcc is needed for the floor program; nothing measured" >&2
  exit 0
fi
if ! command -v valgrind >/dev/null; then
  echo "measure.sh: valgrind is needed for instruction counts; nothing measured" >&2
  exit 0
fi
if (( $# == 0 )) && ! command -v "${programs[0]}" >/dev/null; then
  echo "measure.sh: building ${programs[0]}" >&2
  (cd "$root" && cmake --workflow --preset release >/dev/null)
fi
for i in "${!programs[@]}"; do
  p=${programs[i]}
  if ! command -v "$p" >/dev/null; then
    echo "measure.sh: no program at $p" >&2
    exit 1
  fi
  programs[i]=$(cd "$(dirname "$p")" && pwd)/$(basename "$p")
done
valgrind=$(command -v valgrind)

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/dir"

printf 'int main(void) { return 0; }\n' >"$work/floor.c"
gcc -O2 -static -o "$work/floor-glibc" "$work/floor.c"
floors=("$work/floor-glibc")
floor_names=("empty program, glibc static")
if command -v musl-gcc >/dev/null &&
   musl-gcc -O2 -static -o "$work/floor-musl" "$work/floor.c" 2>/dev/null; then
  floors+=("$work/floor-musl")
  floor_names+=("empty program, musl static")
else
  echo "measure.sh: no musl-gcc (Debian: musl-tools): the musl floor is left out" >&2
fi

# Helpers, static so that a forked child is small before exec: the kernel
# carries the larger of the two high-water marks across exec.
#
# peak PROGRAM ARGS...: exit status and peak resident set size in KiB.
# cpu COUNT PROGRAM ARGS...: microseconds of CPU time (user and system, as the
#   kernel accounts them to the child, exec included) that COUNT runs took.
# deepest STACK_LIMIT STATUS PROGRAM: the longest chain "x -a x ... x" the
#   kernel accepts as arguments under that stack limit, and the longest one
#   that PROGRAM runs to the end every time, ending with STATUS; "operands
#   bytes" each, bytes counting the strings and their pointers.
cat >"$work/helpers.c" <<'EOF'
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static char* empty_env[] = {NULL};

/* Runs argv with an empty environment and, when stack_limit is not 0, that
   stack limit; returns the wait status, or 0x10000 when exec said E2BIG. */
static int run(char** argv, unsigned long stack_limit, struct rusage* usage) {
  pid_t child = fork();
  if (child < 0) exit(2);
  if (child == 0) {
    if (stack_limit != 0) {
      struct rlimit limit = {stack_limit, stack_limit};
      setrlimit(RLIMIT_STACK, &limit);
    }
    execve(argv[0], argv, empty_env);
    _exit(errno == E2BIG ? 126 : 127);
  }
  int status;
  if (wait4(child, &status, 0, usage) < 0) exit(2);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) return 0x10000;
  return status;
}

/* argv: PROGRAM x -a x ... x with the given (odd) number of operands. */
static char** chain(char* program, long operands) {
  char** argv = malloc(sizeof(char*) * (size_t)(operands + 2));
  argv[0] = program;
  for (long i = 0; i < operands; ++i) argv[i + 1] = i % 2 ? "-a" : "x";
  argv[operands + 1] = NULL;
  return argv;
}

static long chain_bytes(char* program, long operands) {
  long bytes = (long)strlen(program) + 1 + 8;
  for (long i = 0; i < operands; ++i) bytes += (i % 2 ? 3 : 2) + 8;
  return bytes + 8;
}

/* The largest odd count in [1, high] for which ok() holds, ok being true up
   to some count and false after it; 0 when it fails at once. */
static long largest(long high, int (*ok)(long, void*), void* data) {
  long lo = -1, hi = (high - 1) / 2 + 1;  /* in pairs: count = 2 * k + 1 */
  while (hi - lo > 1) {
    long mid = lo + (hi - lo) / 2;
    if (ok(2 * mid + 1, data)) lo = mid; else hi = mid;
  }
  return lo < 0 ? 0 : 2 * lo + 1;
}

struct probe {
  char* program;
  unsigned long stack_limit;
  int status;
};

static int accepted(long operands, void* data) {
  struct probe* p = data;
  char** argv = chain(p->program, operands);
  struct rusage usage;
  int status = run(argv, p->stack_limit, &usage);
  free(argv);
  return status != 0x10000;
}

/* Runs sixteen times out of sixteen: the kernel starts the stack at a random
   offset of up to 8 KiB, so one run may be lucky. */
static int runs(long operands, void* data) {
  struct probe* p = data;
  char** argv = chain(p->program, operands);
  int ok = 1;
  for (int i = 0; i < 16 && ok; ++i) {
    struct rusage usage;
    int status = run(argv, p->stack_limit, &usage);
    ok = status != 0x10000 && WIFEXITED(status) && WEXITSTATUS(status) == p->status;
  }
  free(argv);
  return ok;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "peak") == 0) {
    struct rusage usage;
    int status = run(argv + 2, 0, &usage);
    printf("%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
           usage.ru_maxrss);
    return 0;
  }
  if (argc >= 4 && strcmp(argv[1], "cpu") == 0) {
    long count = atol(argv[2]), total = 0;
    for (long i = 0; i < count; ++i) {
      struct rusage usage;
      run(argv + 3, 0, &usage);
      total += usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec +
               usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec;
    }
    printf("%ld\n", total);
    return 0;
  }
  if (argc == 5 && strcmp(argv[1], "deepest") == 0) {
    struct probe p = {argv[4], strtoul(argv[2], NULL, 10), atoi(argv[3])};
    long high = (long)(p.stack_limit > 8UL << 20 ? p.stack_limit : 8UL << 20) / 10;
    long kernel = largest(high, accepted, &p);
    long program = largest(kernel, runs, &p);
    printf("%ld %ld %ld %ld\n", kernel, chain_bytes(p.program, kernel), program,
           chain_bytes(p.program, program));
    return 0;
  }
  return 2;
}
EOF
gcc -O2 -static -o "$work/helpers" "$work/helpers.c" 2>/dev/null ||
  gcc -O2 -o "$work/helpers" "$work/helpers.c"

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
    "$work/helpers" peak "$@" | cut -d' ' -f2
  done | sort -n | sed -n 4p
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
per_operand() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) / n }'; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1024 }'; }
file_size() { wc -c <"$1" | tr -d ' '; }

# x -a x -a ... x with the given (odd) number of operands.
make_chain() {
  local i
  chain=(x)
  for ((i = 1; i < $1; i += 2)); do chain+=(-a x); done
}
# 1 -lt 2 -a 3 -lt 4 -a ... with the given number of comparisons: 4 * count - 1
# operands, the numbers growing to as many digits as the count has.
make_integer_chain() {
  local i
  integer_chain=(1 -lt 2)
  for ((i = 1; i < $1; i++)); do integer_chain+=(-a $((2 * i + 1)) -lt $((2 * i + 2))); done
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

# Whole-process CPU time: rounds of the floors and each program's typical run
# in turn (A, B, C, A, B, C, ...), each turn a batch of runs, so that a change
# in the machine's speed touches all alike. Per turn, microseconds per run;
# per program, the median over the rounds of its ratio to the glibc floor's
# turn in the same round.
rounds=21
batch=200
subjects=("${floors[@]}" "${programs[@]}")
declare -A cpu_turns
for ((r = 0; r < rounds; r++)); do
  for i in "${!subjects[@]}"; do
    if (( i < ${#floors[@]} )); then
      t=$("$work/helpers" cpu "$batch" "${subjects[i]}")
    else
      t=$("$work/helpers" cpu "$batch" "${subjects[i]}" "${typical[@]}")
    fi
    cpu_turns[$i]+="$(awk -v t="$t" -v n="$batch" 'BEGIN { printf "%.3f", t / n }') "
  done
done
cpu_median() { tr ' ' '\n' <<<"${cpu_turns[$1]}" | sed '/^$/d' | median | awk '{ printf "%.1f", $1 }'; }
cpu_ratio() {
  paste <(tr ' ' '\n' <<<"${cpu_turns[$1]}" | sed '/^$/d') \
        <(tr ' ' '\n' <<<"${cpu_turns[0]}" | sed '/^$/d') |
    awk '{ print $1 / $2 }' | median | awk '{ printf "%.3f", $1 }'
}

glibc_floor_i=$(instructions 0 "${floors[0]}")
glibc_floor_kib=$(peak_rss "${floors[0]}")

echo "Floors: \`int main(void) { return 0; }\`, gcc -O2 -static ($(gcc -dumpfullversion)), and musl-gcc -O2 -static."
echo "Instructions: callgrind, whole process, empty environment. CPU time: median of $rounds interleaved rounds of $batch runs each."
echo
echo "| Program | File | Instructions: \`test -d DIR -a 3 -lt 10\` (floors: empty run) | / glibc floor | Instructions: \`test x\` | CPU time per run | CPU / glibc floor, median of pairs | Peak resident memory |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!subjects[@]}"; do
  s=${subjects[i]}
  if (( i < ${#floors[@]} )); then
    name=${floor_names[i]}
    typical_i=$(instructions 0 "$s")
    one_i=""
    rss=$(peak_rss "$s")
  else
    name=${names[i - ${#floors[@]}]}
    typical_i=$(instructions 0 "$s" "${typical[@]}")
    one_i=$(instructions 0 "$s" x)
    rss=$(peak_rss "$s" "${typical[@]}")
  fi
  echo "| $name | $(kib "$(file_size "$s")") KiB | $typical_i | $(ratio "$typical_i" "$glibc_floor_i") | $one_i | $(cpu_median "$i") µs | $(cpu_ratio "$i") | $rss KiB |"
done

echo
echo "| Program | \`test abc = abc\` | \`test -l abc -lt -l abcdef\` | Chain \`x -a x … x\`, 100 001 operands: per operand | 10 001 operands: per operand | Nesting \`( … x … )\`, depth 50 000: per operand | depth 5 000: per operand | Integer chain \`1 -lt 2 -a 3 -lt 4 …\`, 99 999 operands: per operand |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!programs[@]}"; do
  p=${programs[i]}
  one_i=$(instructions 0 "$p" x)
  string_i=$(instructions 0 "$p" abc = abc)
  length_i=$(instructions 0 "$p" -l abc -lt -l abcdef)
  make_chain 10001
  chain_small_i=$(instructions 0 "$p" "${chain[@]}")
  make_chain 100001
  chain_i=$(instructions 0 "$p" "${chain[@]}")
  make_nesting 5000
  nesting_small_i=$(instructions 0 "$p" "${nesting[@]}")
  make_nesting 50000
  nesting_i=$(instructions 0 "$p" "${nesting[@]}")
  make_integer_chain 25000
  integer_chain_i=$(instructions 0 "$p" "${integer_chain[@]}")
  echo "| ${names[i]} | $string_i | $length_i | $(per_operand "$chain_i" "$one_i" 100000) | $(per_operand "$chain_small_i" "$one_i" 10000) | $(per_operand "$nesting_i" "$one_i" 100000) | $(per_operand "$nesting_small_i" "$one_i" 10000) | $(per_operand "$integer_chain_i" "$one_i" 99998) |"
done

# The same typical run once more in this shell's own environment.
inherited() {
  "$valgrind" --tool=callgrind --callgrind-out-file="$work/env.cg" "$@" \
    >/dev/null 2>&1 || true
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$work/env.cg"
}
echo
echo "In this shell's environment ($(env | wc -c) bytes): glibc floor $(inherited "${floors[0]}"), ${names[0]} $(inherited "${programs[0]}" "${typical[@]}") instructions."

# The largest chain that runs, under each stack limit, against the largest
# the kernel accepts there.
echo
echo "Longest argument vector (\`x -a x … x\`, empty environment) that runs to its end: operands, and KiB of strings and pointers."
echo
header="| Stack limit | Kernel accepts |"
rule="|---|---:|"
for s in "${floor_names[@]}" "${names[@]}"; do
  header+=" $s |"
  rule+="---:|"
done
echo "$header"
echo "$rule"
for limit in 131072 524288 8388608; do
  row="| $((limit / 1024)) KiB |"
  first=1
  for s in "${floors[@]}" "${programs[@]}"; do
    read -r k kb n nb <<<"$("$work/helpers" deepest "$limit" 0 "$s")"
    if (( first )); then row+=" $k ($(kib "$kb") KiB) |"; first=0; fi
    row+=" $n ($(kib "$nb") KiB) |"
  done
  echo "$row"
done

# The targets, for the first program.
p=${programs[0]}
typical_i=$(instructions 0 "$p" "${typical[@]}")
make_chain 100001
chain_i=$(instructions 0 "$p" "${chain[@]}")
one_i=$(instructions 0 "$p" x)
echo
echo "| Target for ${names[0]} | Measured | Target |"
echo "|---|---:|---|"
echo "| \`test -d DIR -a 3 -lt 10\` / glibc floor, instructions | $(ratio "$typical_i" "$glibc_floor_i") | at most 0.15 |"
echo "| File | $(kib "$(file_size "$p")") KiB | at most 64 KiB |"
echo "| CPU time / glibc floor, median of pairs | $(cpu_ratio "${#floors[@]}") | at most 0.8 |"
echo "| Peak resident memory / glibc floor | $(ratio "$(peak_rss "$p" "${typical[@]}")" "$glibc_floor_kib") | at most 1 |"
echo "| Chain, 100 001 operands: instructions per operand | $(per_operand "$chain_i" "$one_i" 100000) | at most 25, linear |"
