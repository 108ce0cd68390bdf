#!/usr/bin/env bash
# The README's two set-up commands, configured as written there: the run
# command on a machine without GoogleTest (it installs none), and the test
# command afterwards in the same build folder, which must then build the
# tests all the same. The packages are not installed here; only CMake's view
# of GoogleTest is taken away.
#
# Usage: setup_commands_test.sh SOURCE_DIR
set -euo pipefail

source_dir=${1:?usage: setup_commands_test.sh SOURCE_DIR}
dir=$(mktemp -d /tmp/vorn-setup.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# The indented line under a heading of the README's Set-up section.
command_under() {
    awk -v heading="$1" 'index($0, heading) == 1 { found = 1; next }
                         found && /^    [^ ]/ { sub(/^    /, ""); print; exit }' "$source_dir/README.md"
}

# The configure step of a command: from "cmake -S" up to the next "&&".
configure_step() {
    local step=${1#*&& cmake -S }
    [[ $step != "$1" ]] || return 1
    echo "cmake -S ${step%% && *}"
}

run_command=$(command_under "Build and start")
test_command=$(command_under "Build and run all tests")
run_configure=$(configure_step "$run_command") || { echo "FAIL: no cmake -S in the run command" >&2; exit 1; }
test_configure=$(configure_step "$test_command") || { echo "FAIL: no cmake -S in the test command" >&2; exit 1; }

cd "$source_dir"
# Each step configures build/; here a folder of the test's own stands for it.
build_here() {
    local step
    step=$(sed -E "s#( -B )build( |$)#\1$dir/build\2#" <<<"$1")
    [[ $step == *" -B $dir/build"* ]] || { echo "FAIL: no '-B build' in: $1" >&2; exit 1; }
    echo "$step"
}

run_step=$(build_here "$run_configure")
test_step=$(build_here "$test_configure")
if ! bash -c "$run_step -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON" >"$dir/log" 2>&1; then
    cat "$dir/log" >&2
    echo "FAIL: the run command's configure needs GoogleTest, which it does not install: $run_configure" >&2
    exit 1
fi
# GoogleTest is there again, as the test command installs it.
if ! bash -c "$test_step -UCMAKE_DISABLE_FIND_PACKAGE_GTest" >"$dir/log" 2>&1; then
    cat "$dir/log" >&2
    echo "FAIL: the test command's configure failed after the run command's: $test_configure" >&2
    exit 1
fi
grep -q '^VORN_TESTS:BOOL=ON$' "$dir/build/CMakeCache.txt" || {
    echo "FAIL: after the run command, the test command builds no tests: $test_configure" >&2
    exit 1
}
echo "both set-up commands configure as the README writes them"
