#!/bin/sh
# Fuzzes every input surface in the sanitizer build: configures and builds build-asan/
# (VIRDA_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer, ccache when present), runs
# each loop of tests/fuzz for SECONDS (60) with seed VIRDA_FUZZ_SEED (1), and prints the table
# of inputs, crashes, sanitizer reports and hangs. Failing inputs are kept in
# build-asan/fuzz-findings/<loop>/ with the report beside each (.log); a saved input runs
# again with `build-asan/tests/fuzz/fuzz_<loop> FILE`. Exit status 1 when a loop found any.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${VIRDA_ASAN_BUILD_DIR:-$root/build-asan}
seed=${VIRDA_FUZZ_SEED:-1}

set -- -DVIRDA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
if command -v ccache >/dev/null 2>&1; then
    set -- "$@" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake -S "$root" -B "$build" "$@" >/dev/null
cmake --build "$build" -j2 --target virda_fuzz

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=77
findings=$build/fuzz-findings
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0
for loop in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$loop" ] && [ -f "$loop" ] || continue
    name=${loop##*/fuzz_}
    "$loop" --seconds "$seconds" --seed "$seed" --out "$findings/$name" | tee -a "$summary" \
        || status=1
done

echo
awk '/^fuzz / {
        if (!header++) printf "%-18s %12s %12s %8s %10s %6s %8s\n", "loop", "inputs", "accepted",
                              "crashes", "sanitizer", "hangs", "seconds"
        printf "%-18s %12s %12s %8s %10s %6s %8s\n", $2, $4, $6, $8, $10, $12, $14
        inputs += $4; crashes += $8; reports += $10; hangs += $12
     }
     END { printf "%-18s %12d %12s %8d %10d %6d\n", "total", inputs, "", crashes, reports, hangs }' \
    "$summary"
[ "$status" -eq 0 ] || echo "Findings: $findings"
exit "$status"
