#!/usr/bin/env bash
# Printing through a real spooler: a private cupsd on a loopback port with two
# queues whose device is a capture backend of our own, and vorn printing to
# them with VORN_PRINTER='|lp ...'.
# - A raw queue: the bytes that reach it must be the printed report, byte for
#   byte.
# - A converting queue (the generic PDF driver of cups-filters: CUPS's text
#   filter texttopdf, then pdftopdf): the report, printed with the documented
#   '-P 1', must come out as one page holding the report's text. Without it
#   the line end after the form feed starts a second, blank page.
# - A queue that does not exist must end the run with "Device I/O error" and
#   exit status 57.
#
# Usage: cups_print_test.sh VORN [--harness-only]
#   --harness-only checks the server set-up alone (the expected file sent
#   through lp directly), without running vorn.
# Needs root (cupsd runs its jobs as lp) and the packages cups, cups-client,
# cups-bsd, cups-filters and poppler-utils; skips without them.
set -euo pipefail

vorn=${1:?usage: cups_print_test.sh VORN [--harness-only]}
harness_only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/../data/pittsburgh.prn
raw_queue=vorntest
pdf_queue=vornpdf
pdf_driver=lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# -- what the test needs ---------------------------------------------------
((EUID == 0)) || skip "the private CUPS server needs root"
[[ -x /usr/sbin/cupsd ]] || skip "no cupsd (package cups)"
for tool in lp lpadmin lpstat pdfinfo pdftotext python3; do
    command -v "$tool" >/dev/null || skip "no $tool (packages cups-client, cups-bsd, poppler-utils)"
done
for filter in texttopdf pdftopdf; do
    [[ -x /usr/lib/cups/filter/$filter ]] || skip "no CUPS filter $filter (package cups-filters)"
done
[[ -r /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd ]] || skip "no generic PDF driver (package cups-filters)"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null) ||
    skip "no loopback interface"

# -- a private server ------------------------------------------------------
dir=$(mktemp -d /tmp/vorn-cups.XXXXXX)
cupsd_pid=
cleanup() {
    if [[ -n $cupsd_pid ]]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

server=127.0.0.1:$port
captures=$dir/capture

mkdir -p "$dir"/{spool/tmp,cache,log,state,run} "$dir"/bin/{daemon,filter,backend} "$captures"
for kind in daemon filter; do
    for f in /usr/lib/cups/"$kind"/*; do
        ln -s "$f" "$dir/bin/$kind/"
    done
done
# The built-in file: device delivered nothing here; this backend writes each
# job as it comes (the job file, or standard input when there is none) to a
# file named after the device, complete once it is there.
cat >"$dir/bin/backend/capture" <<EOF
#!/bin/sh
if [ \$# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture"'
    exit 0
fi
out='$captures'/\${DEVICE_URI#capture:/}
if [ -n "\$6" ]; then cat "\$6" >>"\$out.part"; else cat >>"\$out.part"; fi
mv "\$out.part" "\$out"
EOF
chmod 755 "$dir/bin/backend/capture"

cat >"$dir/cupsd.conf" <<EOF
Listen $server
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
User lp
Group lp
SystemGroup root
Sandboxing Relaxed
EOF
chmod 755 "$dir"
chown -R lp:lp "$dir"/{spool,cache,log,state,run} "$captures"

/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd_pid=$!

show_log() { grep -v '^W' "$dir/log/error_log" 2>/dev/null >&2 || true; }

deadline=$((SECONDS + 20))
until lpstat -h "$server" -r 2>/dev/null | grep -q 'is running'; do
    kill -0 "$cupsd_pid" 2>/dev/null || { show_log; fail "cupsd ended at start"; }
    ((SECONDS < deadline)) || { show_log; fail "cupsd did not answer on $server"; }
    sleep 0.2
done
# lpadmin warns that raw queues and drivers are deprecated; both still work.
lpadmin -h "$server" -p "$raw_queue" -E -v capture:/raw 2>/dev/null
lpadmin -h "$server" -p "$pdf_queue" -E -v capture:/pdf -m "$pdf_driver" 2>/dev/null ||
    { show_log; fail "no queue with the driver $pdf_driver"; }

# Waits until the queue's device has received a whole job; prints its path.
wait_capture() {
    local file=$captures/$1 until=$((SECONDS + 60))
    until [[ -e $file ]]; do
        ((SECONDS < until)) || { show_log; fail "no job reached the $1 queue's device"; }
        sleep 0.2
    done
    echo "$file"
}

# Compares what reached the raw queue with the report.
expect_raw() {
    local what=$1 file
    file=$(wait_capture raw)
    sleep 0.5  # anything after the report would arrive with it
    cmp "$expected" "$file" || { show_log; fail "$what: the bytes that reached the queue differ from the report"; }
    rm -f "$file"
    echo "ok: $what"
}

# Reads what reached the converting queue and checks that it is one page with
# the report's text. texttopdf embeds its font without a map back to the
# characters, so the extracted text holds glyph numbers in place of letters,
# and a few of them (those that are control codes) come out as blanks: the
# check is that every line of the report is there, in place, under one
# consistent one-to-one renaming of the glyphs.
expect_one_page() {
    local what=$1 file problem
    file=$(wait_capture pdf)
    pdftotext -layout "$file" "$dir/job.txt"
    problem=$(python3 - "$file" "$dir/job.txt" "$expected" 2>&1 <<'EOF'
import subprocess, sys
pdf, text, report = sys.argv[1:]
info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
pages = int(next(l.split()[1] for l in info.splitlines() if l.startswith("Pages:")))
if pages != 1:
    sys.exit(f"{pages} pages")
got = [l.rstrip(" ") for l in open(text, encoding="utf-8").read().rstrip("\f\n").split("\n")]
want = open(report, "rb").read().decode("ascii").split("\r\n")
want = want[:want.index("\f")]
if len(got) != len(want):
    sys.exit(f"{len(got)} lines, the report has {len(want)}")
forward, backward = {}, {}
for number, (g, w) in enumerate(zip(got, want), 1):
    ok = len(g) <= len(w)
    for a, b in zip(g.ljust(len(w)), w):
        if a != " " and (forward.setdefault(a, b) != b or backward.setdefault(b, a) != a):
            ok = False
    if not ok:
        sys.exit(f"line {number}, {g!r}, is not the report's {w!r}")
EOF
) || { show_log; fail "$what: $problem"; }
    rm -f "$file"
    echo "ok: $what"
}

# -- the harness itself ----------------------------------------------------
timeout 20 lp -h "$server" -d "$raw_queue" -o raw "$expected" >/dev/null
expect_raw "lp delivers a file unchanged to the raw queue"
timeout 20 lp -h "$server" -d "$pdf_queue" "$expected" >/dev/null
file=$(wait_capture pdf)
pages=$(pdfinfo "$file" | awk '/^Pages:/ { print $2 }')
rm -f "$file"
# The form feed ends the page and the line end after it starts another one.
((pages == 2)) || fail "the converting queue printed the report on $pages pages, 2 expected without -P 1"
echo "ok: the converting queue prints a blank second sheet without -P 1"
timeout 20 lp -h "$server" -d "$pdf_queue" -P 1 "$expected" >/dev/null
expect_one_page "lp -P 1 prints the report on one page"
[[ $harness_only == --harness-only ]] && exit 0

# -- vorn prints through the spooler ---------------------------------------
# setsid: no controlling terminal, so the run does not draw on the tester's.
print_with() {
    local status=0
    printf 'Pittsburgh\r40,30\r79,55\r6.5\ry\r' |
        VORN_PRINTER=$1 timeout 30 setsid -w "$vorn" >"$dir/screen.out" 2>"$dir/stderr.out" || status=$?
    return "$status"
}
status=0
print_with "|lp -h $server -d $raw_queue -o raw" || status=$?
((status == 0)) || { cat "$dir/screen.out" "$dir/stderr.out" >&2; fail "vorn exited with $status"; }
expect_raw "vorn prints the report through lp -o raw, byte for byte"

status=0
print_with "|lp -h $server -d $pdf_queue -P 1" || status=$?
((status == 0)) || { cat "$dir/screen.out" "$dir/stderr.out" >&2; fail "vorn exited with $status"; }
expect_one_page "vorn prints the report through a converting queue on one page"

# -- a queue that does not exist -------------------------------------------
status=0
print_with "|lp -h $server -d no-such-queue -o raw" || status=$?
if ((status != 57)) || ! grep -q 'Device I/O error' "$dir/screen.out"; then
    tail -n 5 "$dir/screen.out" "$dir/stderr.out" >&2
    fail "a missing queue: exit status $status (57 wanted), report shown above"
fi
echo "ok: a missing queue ends with Device I/O error and status 57"
