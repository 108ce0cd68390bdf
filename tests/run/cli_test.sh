#!/usr/bin/env bash
# The command line and the install: --version and --help answer on standard
# output without touching the terminal, anything else is a usage error (2),
# and an install into a prefix holds the program and a manual page that man
# renders without a warning.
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
run "$vorn" --version
[[ $status == 0 && $out == "vorn $version" && -z $err ]] ||
    fail "--version: status $status, stdout '$out', stderr '$err'"

run "$vorn" --help
[[ $status == 0 && $out == *--help* && $out == *--version* && $out == *VORN_PRINTER* && -z $err ]] ||
    fail "--help: status $status, stderr '$err', stdout: $out"

usage_error() {  # ARGUMENTS...
    run "$vorn" "$@"
    local lines
    lines=$(wc -l <"$dir/err")
    [[ $status == 2 && -z $out && $lines == 1 && $err == *Usage:*vorn* ]] ||
        fail "arguments '$*': status $status (2 wanted), stdout '$out', stderr '$err'"
}
for bad in --bogus -h --help=x ""; do
    usage_error "$bad"
done
usage_error --version extra

# On a terminal the answer is just the version line: no colours, no clearing,
# no cursor movement (the pseudo-terminal turns the line end into CR LF).
if command -v script >/dev/null; then
    TERM=xterm-256color timeout 10 script -qec "'$vorn' --version" /dev/null </dev/null >"$dir/tty" || true
    printf 'vorn %s\r\n' "$version" | cmp -s - "$dir/tty" ||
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
[[ $status == 0 && $out == "vorn $version" ]] || fail "installed vorn --version: status $status, '$out'"

((failures == 0)) || exit 1
echo "ok: command line, install and manual page"
