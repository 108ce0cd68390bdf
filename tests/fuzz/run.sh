#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (address and
# undefined-behaviour sanitizers) and runs each for a bounded time, starting
# from its corpus in tests/fuzz/corpus/<target>/. What a run finds is kept in
# the build folder; --merge adds the inputs among them that reach new code to
# the corpus in the source tree (do that before committing a corpus).
#
# Usage: tests/fuzz/run.sh [--merge] [target...]   (targets: item_parser,
#        key_decoder, line_editor, number_field, two_line_sets, omm_json,
#        omm_csv, omm_xml; default all)
#   VORN_FUZZ_SECONDS  fuzzing time per target in seconds (default 45)
#   VORN_FUZZ_BUILD    build folder (default build-fuzz beside src)
#   VORN_FUZZ_CXX      the compiler (default clang++)
# Exits non-zero when a target fails to build, finds a crash, a broken check,
# a leak or a hang.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/fuzz
build=${VORN_FUZZ_BUILD:-$root/build-fuzz}
seconds=${VORN_FUZZ_SECONDS:-45}
cxx=${VORN_FUZZ_CXX:-clang++}

merge=0
targets=()
for arg in "$@"; do
    case $arg in
        --merge) merge=1 ;;
        item_parser|key_decoder|line_editor|number_field|two_line_sets|omm_json|omm_csv|omm_xml)
            targets+=("$arg") ;;
        *) echo "usage: $0 [--merge] [item_parser|key_decoder|line_editor|number_field|two_line_sets|omm_json|omm_csv|omm_xml]..." >&2; exit 2 ;;
    esac
done
((${#targets[@]})) || targets=(item_parser key_decoder line_editor number_field
                               two_line_sets omm_json omm_csv omm_xml)

# Longest input worth trying: a line a little over the 255-character limit;
# key streams long enough to fill a line and edit it; a float and a field;
# a few element sets in each form.
declare -A max_len=([item_parser]=300 [key_decoder]=512 [line_editor]=2048 [number_field]=6
                    [two_line_sets]=1024 [omm_json]=4096 [omm_csv]=2048 [omm_xml]=4096)
declare -A dict=([item_parser]=item_parser.dict [key_decoder]=keys.dict [line_editor]=keys.dict)

command -v "$cxx" >/dev/null || { echo "fuzz: $cxx not found (install clang and libclang-rt-dev)" >&2; exit 1; }

# The same rooms and flags as every other build, with coverage for the
# fuzzer; CMake keeps it up to date.
echo "== building fuzz targets in $build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_WERROR="${VORN_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}" >/dev/null

passed=0
failed=0
for target in "${targets[@]}"; do
    binary=$build/tests/fuzz/${target}_fuzz
    corpus=$here/corpus/$target
    found=$build/corpus/$target
    log=$build/$target.log
    mkdir -p "$corpus" "$found" "$build/crashes"
    options=(-max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048
             -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
    [[ -n ${dict[$target]:-} ]] && options+=(-dict="$here/${dict[$target]}")

    # New inputs go to the first folder only: the source tree stays as it is.
    if "$binary" "${options[@]}" -max_total_time="$seconds" "$found" "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $target: ok, ${runs:-?} inputs in ${seconds} s"
        passed=$((passed + 1))
    else
        echo "fuzz $target: FAILED (log $log)"
        tail -n 40 "$log"
        if unit=$(sed -n 's/.*Test unit written to //p' "$log" | head -1) && [[ -n $unit ]]; then
            echo "to reproduce: $binary $unit"
        fi
        failed=$((failed + 1))
        continue
    fi

    if ((merge)); then
        "$binary" "${options[@]}" -merge=1 "$corpus" "$found" >"$build/$target.merge.log" 2>&1
        echo "fuzz $target: corpus now $(find "$corpus" -type f | wc -l) files, $(du -sk "$corpus" | cut -f1) KB"
    fi
done

echo "fuzz: $passed passed, $failed failed"
((failed == 0))
