#!/usr/bin/env bash
# The fidelity table: for each site of SITES (one line of options each), the
# program's table and vorn_fidelity's (run through EMULATOR, when given) must
# be the same bytes on standard output and standard error, with the same
# exit status.
#
# Usage: compare.sh VORN SITES FIDELITY [EMULATOR...]
set -euo pipefail

vorn=${1:?usage: compare.sh VORN SITES FIDELITY [EMULATOR...]}
sites=${2:?usage: compare.sh VORN SITES FIDELITY [EMULATOR...]}
fidelity=${3:?usage: compare.sh VORN SITES FIDELITY [EMULATOR...]}
shift 3

dir=$(mktemp -d /tmp/vorn-fidelity.XXXXXX)
trap 'rm -rf "$dir"' EXIT
compared=0
failures=0
while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    eval "args=($line)"
    expected=0
    "$vorn" "${args[@]}" </dev/null >"$dir/expected.out" 2>"$dir/expected.err" || expected=$?
    got=0
    "$@" "$fidelity" "${args[@]}" </dev/null >"$dir/got.out" 2>"$dir/got.err" || got=$?
    if [[ $expected != "$got" ]] || ! cmp -s "$dir/expected.out" "$dir/got.out" ||
        ! cmp -s "$dir/expected.err" "$dir/got.err"; then
        echo "FAIL: $line (status $expected, here $got)" >&2
        diff "$dir/expected.out" "$dir/got.out" >&2 || true
        diff "$dir/expected.err" "$dir/got.err" >&2 || true
        failures=$((failures + 1))
    fi
    compared=$((compared + 1))
done <"$sites"

echo "$compared sites compared, $failures differ"
((compared > 0 && failures == 0))
