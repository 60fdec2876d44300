#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz/, built with clang in build/fuzz.
# Usage: scripts/fuzz.sh corpus            each target runs once over its shipped
#                                          corpus (no new inputs); without clang it
#                                          says so and skips
#        scripts/fuzz.sh fuzz SECONDS      each target fuzzes for SECONDS from its
#                                          corpus, new inputs going to build/fuzz/corpus
# JOBS (default: all cores) and FUZZ_TIMEOUT (seconds an input may take, default
# 10) come from the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-corpus}
seconds=${2:-60}
jobs=${JOBS:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-10}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  if [[ $mode == corpus ]]; then
    echo "fuzz targets: SKIPPED, clang is not installed (make fuzz installs it)"
    exit 0
  fi
  echo "fuzz targets: clang is not installed" >&2
  exit 1
fi
# clang alone does not bring the fuzzer's runtime.
scripts/deps.sh fuzz

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFW_TESTS=OFF -DFW_FUZZ=ON -DFW_SANITIZE=ON
cmake --build build/fuzz -j "$jobs"

targets=(build/fuzz/tests/fuzz/fuzz_*)
for f in "${targets[@]}"; do
  n=$(basename "$f")
  # The longest input, and the other target whose corpus it starts from too.
  len=$(awk -v n="$n" '$1 == n { print $2 }' tests/fuzz/max_len.txt)
  [[ $mode == corpus ]] || mkdir -p "build/fuzz/corpus/$n" "tests/fuzz/corpus/$n"
  dirs=()
  for d in "tests/fuzz/corpus/$n" $(awk -v n="$n" '$1 == n { print "tests/fuzz/corpus/" $2 }' tests/fuzz/seeds_from.txt); do
    [[ -d $d ]] && dirs+=("$d")
  done
  echo "== $n"
  if [[ $mode == corpus ]]; then
    "$f" -runs=0 -timeout="$timeout" -max_len="${len:-4096}" "${dirs[@]}"
  else
    "$f" -max_total_time="$seconds" -timeout="$timeout" -max_len="${len:-4096}" -print_final_stats=1 \
      "build/fuzz/corpus/$n" "tests/fuzz/corpus/$n" "${dirs[@]:1}"
  fi
done
[[ $mode == corpus ]] && echo "fuzz targets: ${#targets[@]} built, each run once over its corpus"
exit 0
