#!/usr/bin/env bash
# Every test again in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then a bounded run of the dataset's fuzz target from a seed
# corpus built afresh. The fuzz target needs clang; without it only the tests run.
#   bash scripts/sanitize.sh [FUZZ_SECONDS]     (60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-60}
bash scripts/deps.sh --sanitizers

root=$PWD
# Not strict_string_checks: it reports strndup() on a counted, unterminated
# string, which is valid C and which Qt's X11 layer (libxkbcommon) does when it
# reads the keyboard map; the tests on an X11 display would stop there.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/sanitizers/lsan.supp:print_suppressions=0
symbolizer=$(command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

stage() { echo "== $1 ($(date +%T))"; }
timed() { local start=$SECONDS; "$@"; echo "   took $((SECONDS - start)) s"; }

if command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZOLVIN_FUZZ=ON)
else
    compilers=(-DZOLVIN_SANITIZE=ON)
fi
stage "sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" >/dev/null
timed nice -n 10 cmake --build build-asan -j2

stage "tests under the sanitizers"
timed ctest --test-dir build-asan --output-on-failure --parallel 2

if [ ! -x build-asan/fuzz/fuzz_dataset ]; then
    echo "fuzz run skipped: no clang"
    exit 0
fi
stage "fuzzing the dataset for ${fuzz_seconds} s"
bash fuzz/make_corpus.sh build-asan/bin/e.db3 build-asan/fuzz/seeds
mkdir -p build-asan/fuzz/corpus build-asan/fuzz/finds
# A smaller quarantine (freed memory kept from reuse) and no fake stacks:
# the dataset's allocations then cost a third of the time per input.
timed env ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16:detect_stack_use_after_return=0" \
    build-asan/fuzz/fuzz_dataset -max_total_time="$fuzz_seconds" -timeout=10 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix=build-asan/fuzz/finds/ build-asan/fuzz/corpus build-asan/fuzz/seeds
