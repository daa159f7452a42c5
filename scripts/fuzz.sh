#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for a bounded time
# on a copy of its seed corpus. Exits non-zero when a target finds a crash, a leak, a
# timeout or an out-of-memory input; the input that did it is kept in
# build-fuzz/fuzz-run/<target>/artifacts/.
#
#   scripts/fuzz.sh            10 minutes per target
#   scripts/fuzz.sh --short    30 seconds per target (the test run)
#   scripts/fuzz.sh --time N   N seconds per target
#   FUZZ_TARGETS="fuzz_number" scripts/fuzz.sh   only the named targets
#   FUZZ_JOBS=2 scripts/fuzz.sh    two targets at a time (one core each); one by default
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=600
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=30 ;;
    --time) shift; seconds="${1:?--time needs a number of seconds}" ;;
    *) echo "usage: $0 [--short | --time SECONDS]" >&2; exit 2 ;;
  esac
  shift
done

targets=(${FUZZ_TARGETS:-fuzz_expression fuzz_number fuzz_picture fuzz_scene})
build=build-fuzz
jobs="${FUZZ_BUILD_JOBS:-2}"
together="${FUZZ_JOBS:-1}"

# New build folders are made for Ninja (as in scripts/test.sh); an existing one keeps its own.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
CXX=clang++ cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_FUZZ=ON -DQUORVANE_SANITIZE=ON \
  -DQUORVANE_TESTS=OFF -DQUORVANE_BENCHMARKS=OFF -DQUORVANE_UNITY_BUILD=ON >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target "${targets[@]}" || exit 1

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Runs one target on its corpus; its output goes to its log.
fuzz_one() {
  local target="$1" run="$build/fuzz-run/$1"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts"
  cp fuzz/corpus/"$target"/* "$run/corpus/" 2>/dev/null || true
  local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
                 -artifact_prefix="$run/artifacts/")
  if [ "$target" = fuzz_expression ]; then
    options+=(-dict=fuzz/expression.dict)
  fi
  "$build/bin/$target" "${options[@]}" "$run/corpus" >"$run/log.txt" 2>&1
}

# The targets run in groups of $together, each group waited for before the next starts;
# every target's exit status is looked at.
failed=()
for ((first = 0; first < ${#targets[@]}; first += together)); do
  group=("${targets[@]:first:together}")
  pids=()
  for target in "${group[@]}"; do
    echo "== $target: ${seconds} s"
    fuzz_one "$target" &
    pids+=($!)
  done
  for k in "${!group[@]}"; do
    target="${group[k]}"
    run="$build/fuzz-run/$target"
    wait "${pids[k]}"
    status=$?
    grep -E '^Done [0-9]+ runs' "$run/log.txt" || true
    if [ $status -ne 0 ]; then
      echo "!! $target failed (exit $status); log: $run/log.txt" >&2
      grep -E 'ERROR|SUMMARY|runtime error|disagree|abort|Test unit written' "$run/log.txt" | head -20 >&2
      failed+=("$target")
    fi
  done
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found no faults"
