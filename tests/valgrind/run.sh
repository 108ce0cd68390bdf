#!/usr/bin/env bash
# The built program under valgrind's memory checker, with redirected input and
# output and no controlling terminal: the Pittsburgh run with its printout, a
# failing run (latitude 0), a break and input that ends before its line does;
# then the sky chart of the site options in its three formats.
# Each must be free of memory errors and definite leaks, end with its own exit
# status and give its usual output.
#
# Usage: tests/valgrind/run.sh VORN   (a build without sanitizers)
set -euo pipefail

vorn=${1:?usage: run.sh VORN}
data=$(cd "$(dirname "$0")/../data" && pwd)
command -v valgrind >/dev/null || { echo "valgrind: not installed" >&2; exit 1; }

dir=$(mktemp -d /tmp/vorn-valgrind.XXXXXX)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

# run NAME STATUS INPUT: runs the program on INPUT under valgrind; sets out.
run() {
    local name=$1 want=$2 input=$3 status=0
    printf '%b' "$input" |
        VORN_PRINTER=$dir/$name.prn timeout 300 setsid -w \
        valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
                 --log-file="$dir/$name.valgrind" "$vorn" >"$dir/$name.out" 2>"$dir/$name.err" ||
        status=$?
    out=$(cat "$dir/$name.out")
    if [[ $status != "$want" ]] || ! grep -q 'ERROR SUMMARY: 0 errors' "$dir/$name.valgrind"; then
        echo "FAIL $name: exit status $status ($want wanted)"
        cat "$dir/$name.valgrind" "$dir/$name.err"
        return 1
    fi
}

check() {  # NAME CONDITION-RESULT
    if [[ $2 == 0 ]]; then
        echo "ok   $1"
        passed=$((passed + 1))
    else
        echo "FAIL $1"
        failed=$((failed + 1))
    fi
}

r=0
run pittsburgh 0 'Pittsburgh\r40,30\r79,55\r6.5\ry\r' &&
    cmp "$dir/pittsburgh.out" "$data/pittsburgh.screen" &&
    cmp "$dir/pittsburgh.prn" "$data/pittsburgh.prn" || r=1
check "Pittsburgh run with printout" $r

r=0
run latitude0 11 'x\r0,0\r79,55\r6.5\r' && [[ $out == *"Division by zero"* ]] || r=1
check "latitude 0: Division by zero" $r

r=0
run break 130 'Pitt\003more\r' && [[ $out == *'*Break*' ]] || r=1
check "break key at the city question" $r

r=0
run past_end 62 'Pittsburgh\r40,3' && [[ $out == *"Input past end of file"* ]] || r=1
check "input ending inside a line" $r

# The sky chart with the site as options: cairo and its fonts let go of
# everything by the end, in each format.
for ending in svg pdf png; do
    r=0
    timeout 300 setsid -w \
        valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
                 --log-file="$dir/chart-$ending.valgrind" "$vorn" --site Pittsburgh \
                 --latitude 40,30 --longitude 79,55 --variation 6.5 --format csv \
                 --chart "$dir/sky.$ending" </dev/null >"$dir/chart.out" 2>&1 || r=1
    if ((r == 0)) && [[ -s $dir/sky.$ending && $(wc -l <"$dir/chart.out") == 22 ]] &&
        grep -q 'ERROR SUMMARY: 0 errors' "$dir/chart-$ending.valgrind"; then
        r=0
    else
        r=1
        cat "$dir/chart-$ending.valgrind" "$dir/chart.out"
    fi
    check "--chart sky.$ending" $r
done

echo "valgrind: $passed passed, $failed failed"
((failed == 0))
