#!/usr/bin/env bash
# The command line and the install: --version and --help answer on standard
# output without touching the terminal, a write error there is reported (1),
# anything not understood is a usage error (2); the site options write the
# table as text, CSV or JSON that Python reads back; an install into a prefix
# holds the program and a manual page that man renders without a warning.
#
# Usage: cli_test.sh VORN BUILD_DIR VERSION
set -euo pipefail

vorn=${1:?usage: cli_test.sh VORN BUILD_DIR VERSION}
build=${2:?usage: cli_test.sh VORN BUILD_DIR VERSION}
version=${3:?usage: cli_test.sh VORN BUILD_DIR VERSION}

dir=$(mktemp -d /tmp/vorn-cli.XXXXXX)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the given arguments, no input and no controlling
# terminal; sets status, out and err.
run() {
    status=0
    timeout 10 setsid -w "$@" </dev/null >"$dir/out" 2>"$dir/err" || status=$?
    out=$(cat "$dir/out")
    err=$(cat "$dir/err")
}

# -- the arguments -----------------------------------------------------------
licence="License MIT: <https://opensource.org/licenses/MIT>"
for option in --version -V; do
    run "$vorn" $option
    [[ $status == 0 && $(head -1 "$dir/out") == "vorn $version" && $out == *"$licence"* &&
       $out == *"NO WARRANTY"* && -z $err ]] ||
        fail "$option: status $status, stdout '$out', stderr '$err'"
done

for option in --help -h; do
    run "$vorn" $option
    [[ $status == 0 && -z $err ]] || fail "$option: status $status, stderr '$err'"
    for word in --help -h, --version -V, --site --latitude --longitude --variation --format \
                --print VORN_PRINTER; do
        [[ $out == *"$word"* ]] || fail "$option does not mention $word"
    done
done

# A write error is reported, not swallowed; a closed standard output too.
for option in --help --version; do
    status=0
    "$vorn" $option >/dev/full 2>"$dir/err" || status=$?
    [[ $status == 1 && $(cat "$dir/err") == "vorn: write error: No space left on device" ]] ||
        fail "$option >/dev/full: status $status, stderr '$(cat "$dir/err")'"
    status=0
    "$vorn" $option >&- 2>"$dir/err" || status=$?
    [[ $status == 1 && $(cat "$dir/err") == "vorn: write error: Bad file descriptor" ]] ||
        fail "$option >&-: status $status, stderr '$(cat "$dir/err")'"
done

# Usage errors name what is wrong and where to find help, on standard error.
usage_error() {  # EXPECTED-FIRST-LINE ARGUMENTS...
    local expected=$1
    shift
    run "$vorn" "$@"
    [[ $status == 2 && -z $out &&
       $err == "$expected"$'\n'"Try 'vorn --help' for more information." ]] ||
        fail "arguments '$*': status $status (2 wanted), stdout '$out', stderr '$err'"
}
usage_error "vorn: unrecognized option '--bogus'" --bogus
usage_error "vorn: option '--help' doesn't allow an argument" --help=x
usage_error "vorn: invalid option -- 'x'" -x
usage_error "vorn: extra operand ''" ""
usage_error "vorn: extra operand 'extra'" --version extra
usage_error "vorn: option '--site' requires an argument" --site
usage_error "vorn: missing option '--variation' (the site needs --site, --latitude, --longitude and --variation)" \
    --site X --latitude 40,30 --longitude 79,55
usage_error "vorn: invalid argument 'xml' for '--format' (text, csv or json)" \
    --site X --latitude 40,30 --longitude 79,55 --variation 6.5 --format xml
usage_error "vorn: option '--l' is ambiguous; possibilities: '--latitude' '--longitude'" \
    --site X --l 40,30
usage_error "vorn: extra operand '--variation'" --site X --latitude 40,30 --longitude 79,55 -- --variation 6.5

# Each value that the option does not mean is refused, named with its option.
lat="plain decimal degrees wanted, D or D,M, signed or followed by N or S"
lon="plain decimal degrees wanted, D or D,M, signed or followed by W or E"
var="plain decimal degrees wanted, signed or followed by W or E"
while IFS='|' read -r option value why; do
    site=(--site X --latitude 40,30 --longitude 79,55 --variation 6.5)
    case $option in
        --site) site[1]=$(printf "$value") ;;
        --latitude) site[3]=$value ;;
        --longitude) site[5]=$value ;;
        --variation) site[7]=$value ;;
    esac
    usage_error "vorn: invalid argument '$value' for '$option': ${why//@lat/$lat}" "${site[@]}" \
        --format csv
done <<EOF_CASES
--variation||an empty value
--variation|E|$var
--variation|-|$var
--variation|.|$var
--variation|15E1|$var
--variation|1e2|$var
--variation|6.5!|$var
--variation|-12.5E|a sign and a hemisphere letter together
--variation|180.5W|beyond 180 degrees
--latitude|95,75|minutes of 60 or more
--latitude|95|beyond 90 degrees
--latitude|-90,-1|beyond 90 degrees
--latitude|40,60|minutes of 60 or more
--latitude|-33,30|the minutes' sign differs from the degrees'
--latitude|4E1,30|$lat
--latitude| 40,30|$lat
--latitude|40W|$lat
--latitude|-33,52S|a sign and a hemisphere letter together
--longitude|361|beyond 360 degrees
--longitude|79,55N|$lon
--site|A\\fB|a control character
--site|\\e@|a control character
--site|del\\x7F|a control character
EOF_CASES

# 255 characters of any script are a name; one more is refused.
LC_ALL=C.UTF-8 run "$vorn" --site "$(printf '\u00e9%.0s' {1..255})" --latitude 40,30 --longitude 79,55 \
    --variation 6.5 --format csv
[[ $status == 0 ]] || fail "255 characters refused: $err"
LC_ALL=C.UTF-8 usage_error "vorn: invalid argument for '--site': longer than 255 characters" \
    --site "$(printf '\u00e9%.0s' {1..256})" --latitude 40,30 --longitude 79,55 --variation 6.5

# -- the table from the command line -----------------------------------------
pittsburgh=(--site Pittsburgh --latitude 40,30 --longitude 79,55 --variation 6.5)

# On the equator the table has its figures (the dialogue divides by zero).
status=0
"$vorn" --latitude 0,0 --longitude 79,55 --variation 0 --site X --format csv >"$dir/out" 2>"$dir/err" || status=$?
[[ $status == 0 && ! -s $dir/err && $(wc -l <"$dir/out") == 22 ]] ||
    fail "latitude 0: status $status, stdout '$(cat "$dir/out")', stderr '$(cat "$dir/err")'"

status=0
"$vorn" "${pittsburgh[@]}" --format csv >/dev/full 2>"$dir/err" || status=$?
[[ $status == 1 && $(cat "$dir/err") == "vorn: write error: No space left on device" ]] ||
    fail "table >/dev/full: status $status, stderr '$(cat "$dir/err")'"

# A closed standard output is a write error as well, and nothing is printed
# after the table that could not be written.
status=0
VORN_PRINTER=$dir/closed.prn "$vorn" "${pittsburgh[@]}" --print >&- 2>"$dir/err" || status=$?
[[ $status == 1 && $(cat "$dir/err") == "vorn: write error: Bad file descriptor" &&
   ! -e $dir/closed.prn ]] ||
    fail "table >&-: status $status, stderr '$(cat "$dir/err")'"

if command -v python3 >/dev/null; then
    run "$vorn" "${pittsburgh[@]}" --format json
    [[ $status == 0 && -z $err ]] || fail "--format json: status $status, stderr '$err'"
    python3 -m json.tool "$dir/out" >/dev/null || fail "json.tool refuses the JSON: $out"
    python3 - "$dir/out" <<'PY' || fail "the JSON table is not as expected: $out"
import json, sys
table = json.load(open(sys.argv[1]))
assert table["site"] == {"name": "Pittsburgh", "latitude": 40.5, "longitude": -79.92,
                         "declination": -6.5}, table["site"]
satellites = table["satellites"]
assert len(satellites) == 21, len(satellites)
for s in satellites:
    assert list(s) == ["name", "longitude", "elevation", "true_azimuth", "magnetic_azimuth",
                       "skew"], s
    assert all(isinstance(s[k], (int, float)) for k in list(s)[1:]), s
assert satellites[1] == {"name": "SBS-4", "longitude": -77, "elevation": 43.07,
                         "true_azimuth": 175.51, "magnetic_azimuth": 182.01,
                         "skew": -3.41}, satellites[1]
PY

    run "$vorn" "${pittsburgh[@]}" --format=CSV
    [[ $status == 0 && -z $err ]] || fail "--format csv: status $status, stderr '$err'"
    python3 - "$dir/out" <<'PY' || fail "the CSV table is not as expected: $out"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0] == ["name", "longitude", "elevation", "true_azimuth", "magnetic_azimuth", "skew",
                   "site", "site_latitude", "site_longitude", "declination"], rows[0]
assert len(rows) == 22, len(rows)
for row in rows[1:]:
    assert len(row) == 10, row
    assert row[6:] == ["Pittsburgh", "40.50", "-79.92", "-6.50"], row
    for number in row[1:6] + row[7:]:
        float(number)
        assert number.split(".")[1:] and len(number.split(".")[1]) == 2, row
assert rows[-1][:6] == ["ASC 1", "-128.00", "22.50", "239.76", "246.26", "41.06"], rows[-1]
PY

    # South of the equator the satellites stand to the north; no negative zero.
    run "$vorn" --site Sydney --latitude 33,52S --longitude 151,12E --variation -0.001 --format csv
    [[ $status == 0 && -z $err && $out != *"-0.00"* &&
       $(sed -n 2p "$dir/out") == "SPACENET 2,-69.00,-45.45,123.40,123.40,43.88,Sydney,-33.87,151.20,0.00" ]] ||
        fail "Sydney: status $status, stderr '$err', stdout '$out'"
fi

# Every hemisphere form, abbreviation and case gives the signed form's table.
run "$vorn" --site S --latitude=-33,-52 --longitude -151,-12 --variation -12.5 --format json
signed=$out
[[ $status == 0 ]] || fail "the signed form: status $status, stderr '$err'"
for form in "--lat 33,52S --long 151,12E --var 12.5E" "--latitude 33,52s --longitude 151,12e --variation 12.5e" \
            "--latitude=-33,-52 --longitude=-151,-12 --variation=-12.5"; do
    run "$vorn" --site S $form --format Json
    [[ $status == 0 && $out == "$signed" ]] || fail "$form: status $status, stderr '$err'"
done

# The text table on a terminal is plain text: no terminal mode, no colour, no
# cursor movement, and nothing read from the keyboard.
if command -v script >/dev/null; then
    TERM=xterm-256color timeout 10 script -qec "'$vorn' --site P --latitude 40,30 --longitude 79,55 --variation 6.5" \
        /dev/null </dev/null >"$dir/tty" || true
    "$vorn" --site P --latitude 40,30 --longitude 79,55 --variation 6.5 | sed 's/$/\r/' | cmp -s - "$dir/tty" ||
        fail "the table on a terminal sent: $(od -c "$dir/tty" | head -5)"
fi

# On a terminal the answer is just the version line: no colours, no clearing,
# no cursor movement (the pseudo-terminal turns the line end into CR LF).
if command -v script >/dev/null; then
    TERM=xterm-256color timeout 10 script -qec "'$vorn' --version" /dev/null </dev/null >"$dir/tty" || true
    "$vorn" --version | sed 's/$/\r/' | cmp -s - "$dir/tty" ||
        fail "--version on a terminal sent: $(od -c "$dir/tty" | head -5)"
fi

# -- the install -------------------------------------------------------------
prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/vorn ]] || fail "no bin/vorn in the install"
page=$prefix/share/man/man1/vorn.1.gz
if [[ -f $page ]]; then
    MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" >"$dir/page" 2>"$dir/warnings" ||
        fail "man -l failed"
    [[ ! -s $dir/warnings ]] || fail "man warns: $(cat "$dir/warnings")"
    for heading in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^$heading\$" "$dir/page" || fail "the manual page has no $heading section"
    done
    for text in VORN_PRINTER /dev/lp0 "|lp -o raw" TERM NO_COLOR "Would you like a printout"; do
        grep -qF -- "$text" "$dir/page" || fail "the manual page does not mention $text"
    done
else
    fail "no share/man/man1/vorn.1.gz in the install"
fi
run "$prefix/bin/vorn" --version
[[ $status == 0 && $(head -1 "$dir/out") == "vorn $version" ]] || fail "installed vorn --version: status $status, '$out'"

((failures == 0)) || exit 1
echo "ok: command line, install and manual page"
