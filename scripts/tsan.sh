#!/usr/bin/env bash
# The threads under ThreadSanitizer: builds, in build-tsan, only the test programs whose
# tests drive the threads (tests/CMakeLists.txt names them: the core's walk, painter and
# render; the session's render scheduler, alone and behind the windows; the command line and
# the desktop's picture saves) and runs their tests. Any report of a data
# race, a lock-order inversion or a thread leak ends the test that made it with a failure
# (halt_on_error). Prints the time the step took.
#
#   scripts/tsan.sh          (scripts/test.sh runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# New build folders are made for Ninja (as in scripts/test.sh); an existing one keeps its own.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
jobs="${TSAN_JOBS:-$(nproc)}"
build=build-tsan
started=$SECONDS
mkdir -p "$build"

# ThreadSanitizer keeps its shadow memory at fixed addresses. On a kernel that places
# mappings with more randomness than it expects it stops at once with "unexpected memory
# mapping"; then the build (whose test listing runs the programs) and the tests run with
# address-space randomisation off (setarch -R, inherited by every child process).
probe="$build/tsan-probe"
printf '#include <thread>\nint main() { int x = 0; std::thread t([&] { x = 1; }); t.join(); return x - 1; }\n' \
  > "$probe.cpp"
g++ -fsanitize=thread -O1 "$probe.cpp" -o "$probe"
run=()
if ! "$probe" 2> "$probe.err"; then
  if grep -q "unexpected memory mapping" "$probe.err"; then
    run=(setarch "$(uname -m)" -R)
    echo "ThreadSanitizer: unexpected memory mapping; running with address randomisation off"
    "${run[@]}" "$probe" || { echo "ThreadSanitizer does not run here even with setarch -R" >&2; exit 1; }
  else
    cat "$probe.err" >&2
    echo "ThreadSanitizer does not run here" >&2
    exit 1
  fi
fi

# At -O1, as the sanitizer build: half the compile time of -O2 under ThreadSanitizer.
"${run[@]}" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TSAN=ON \
  -DQUORVANE_TESTS=ON -DQUORVANE_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DQUORVANE_PRECOMPILED_HEADERS=ON -DQUORVANE_UNITY_BUILD=ON
"${run[@]}" cmake --build "$build" -j"$jobs" --target test_pipeline test_scene test_app test_render
built=$SECONDS
# tests/tsan.supp: what Qt, which is not instrumented, does between its own threads.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  "${run[@]}" ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs"
echo "ThreadSanitizer step: $((SECONDS - started)) s (build $((built - started)) s, tests $((SECONDS - built)) s)"
