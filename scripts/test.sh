#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in an optimised
# build (and the web page built from it in a headless browser) and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; runs the threaded
# tests under ThreadSanitizer; checks the dependencies the install script declares and the
# Debian package; runs the fuzzers briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# New build folders are made for Ninja, which starts a target's compiles before the libraries
# it links are finished; a folder made earlier keeps its generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
jobs="$(nproc)"

# Each step's time, so that a slow step shows in the log: the time on the clock, and the
# processor time (user and system) its processes took, which other work on the machine
# disturbs less. Bash's `times` gives the finished child processes' time; it is written to a
# file, since in a command substitution it would report the subshell's own.
step_started=$SECONDS
cpu_log="$(mktemp)"
trap 'rm -f "$cpu_log"' EXIT
step_cpu=0
step() {
  local cpu
  times >"$cpu_log"
  cpu="$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                        printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_log")"
  echo "== test.sh: $1 (the step before took $((SECONDS - step_started)) s," \
    "$((cpu - step_cpu)) s of processor time; $SECONDS s in all)"
  step_started=$SECONDS
  step_cpu=$cpu
}
step "optimised build"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=ON -DQUORVANE_BENCHMARKS=ON \
  -DQUORVANE_PRECOMPILED_HEADERS=ON -DQUORVANE_UNITY_BUILD=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

step "web page"
# The web page in a headless browser, its pictures against the build's quorvane-render.
bash scripts/web-test.sh build

step "dependency and package checks"
# Every library the programs load comes from a package the install script installs.
bash scripts/check-deps.sh build
# The Debian package unpacks and draws as the build does.
bash scripts/check-package.sh "$(bash scripts/package.sh build | tail -1)" build

step "sanitizer build"
# At -O1, the level the sanitizers' own guides suggest: it compiles in about half the time
# of -O2 under the sanitizers, and the tests still run quickly.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON -DQUORVANE_TESTS=ON -DQUORVANE_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DQUORVANE_PRECOMPILED_HEADERS=ON \
  -DQUORVANE_UNITY_BUILD=ON
cmake --build build-asan -j"$jobs"
# The desktop's random use runs for a minute here (a few seconds in the optimised build).
UBSAN_OPTIONS=print_stacktrace=1 QUORVANE_RANDOM_USE_SECONDS=60 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

step "ThreadSanitizer"
# The threads of the walk, the painter, the render thread and the picture saves under
# ThreadSanitizer: only the test programs that drive them are built.
bash scripts/tsan.sh

step "fuzzers"
# Two fuzzers at a time, one on each core: nothing else runs beside them.
if [ -x scripts/fuzz.sh ]; then
  FUZZ_JOBS="$jobs" bash scripts/fuzz.sh --short
fi
step "done"
