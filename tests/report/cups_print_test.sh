#!/usr/bin/env bash
# Printing through a real spooler: a private cupsd on a loopback port whose
# queues send their jobs to a capture backend of our own, and vorn printing
# to them with VORN_PRINTER='|lp ...' in a UTF-8 locale, as an office would.
# - A converting queue (the generic PDF driver of cups-filters: the text
#   filter texttopdf, then pdftopdf), the server's default, with plain '|lp'
#   and '|lpr': one page, every line of the report in order, "Montréal"
#   spelled right, the spooler's request id shown on standard error, and
#   little time added to the run.
# - The same driver on A6 paper: more than one page, and no line lost.
# - A raw queue: the bytes, in UTF-8 and in code page 437, with nothing
#   after the final form feed.
# - A missing queue, a queue that rejects jobs and no server at all: the
#   failure code, and lp's own words on standard error.
#
# Usage: cups_print_test.sh VORN [--harness-only]
#   --harness-only checks the server set-up alone (reference jobs sent
#   through lp directly), without running vorn.
# Needs root (cupsd runs its jobs as lp) and the packages cups, cups-client,
# cups-bsd, cups-filters, poppler-utils and python3; skips without them.
set -euo pipefail

vorn=${1:?usage: cups_print_test.sh VORN [--harness-only]}
harness_only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../data/pittsburgh.prn
oracle=$here/../oracle
pdf_driver=lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# -- what the test needs ---------------------------------------------------
((EUID == 0)) || skip "the private CUPS server needs root"
[[ -x /usr/sbin/cupsd ]] || skip "no cupsd (package cups)"
for tool in lp lpr lpadmin lpstat cupsreject pdfinfo pdftotext pdftoppm python3; do
    command -v "$tool" >/dev/null || skip "no $tool (packages cups-client, cups-bsd, poppler-utils)"
done
for filter in texttopdf pdftopdf; do
    [[ -x /usr/lib/cups/filter/$filter ]] || skip "no CUPS filter $filter (package cups-filters)"
done
[[ -r /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd ]] || skip "no generic PDF driver (package cups-filters)"
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port 2>/dev/null) || skip "no loopback interface"
dead_port=$(free_port)  # nobody listens there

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

mkdir -p "$dir"/{spool/tmp,cache,log,state,run,client,home,tmp} "$dir"/bin/{daemon,filter,backend} "$captures"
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
Printcap $dir/printcap
User lp
Group lp
SystemGroup root
Sandboxing Relaxed
EOF
chmod 755 "$dir"
chown -R lp:lp "$dir"/{spool,cache,log,state,run} "$captures"

# Nothing of the machine's own: no system bus for the server, and lp, lpr
# and vorn reach this server alone, with a configuration of their own.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/no-bus /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$server CUPS_SERVERROOT=$dir/client HOME=$dir/home TMPDIR=$dir/tmp
unset PRINTER LPDEST VORN_PRINTER_CHARSET

show_log() { grep -v '^W' "$dir/log/error_log" 2>/dev/null >&2 || true; }

deadline=$((SECONDS + 20))
until lpstat -r 2>/dev/null | grep -q 'is running'; do
    kill -0 "$cupsd_pid" 2>/dev/null || { show_log; fail "cupsd ended at start"; }
    ((SECONDS < deadline)) || { show_log; fail "cupsd did not answer on $server"; }
    sleep 0.2
done
# lpadmin warns that raw queues and drivers are deprecated; both still work.
lpadmin -p vornraw -E -v capture:/raw 2>/dev/null
for queue in vornpdf:pdf vorna6:a6 vornshut:shut; do
    lpadmin -p "${queue%:*}" -E -v "capture:/${queue#*:}" -m "$pdf_driver" 2>/dev/null ||
        { show_log; fail "no queue with the driver $pdf_driver"; }
done
lpadmin -p vorna6 -o PageSize=A6
lpadmin -d vornpdf
cupsreject vornshut

# Waits until the queue's device has received a whole job; prints its path.
wait_capture() {
    local file=$captures/$1 until=$((SECONDS + 60))
    until [[ -e $file ]]; do
        ((SECONDS < until)) || { show_log; fail "no job reached the $1 queue's device"; }
        sleep 0.1
    done
    sleep 0.3  # anything after the job would arrive with it
    echo "$file"
}

# Moves the job that reached the queue's device to $dir/NAME.
keep_capture() {
    local file
    file=$(wait_capture "$1")
    mv "$file" "$dir/$2"
}

# The report for Montréal (45,30; 73,35; -14), worked out by the oracle: as
# lines (the last one the form feed), and as the bytes a spooler should get
# in UTF-8, with nothing after the form feed.
python3 - "$oracle" "$dir" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import vorn_oracle as oracle
lines = oracle.report_lines("Montréal", *oracle.site(45, 30, 73, 35, -14))
assert any("Montréal" in line for line in lines)
open(sys.argv[2] + "/montreal.lines", "w", encoding="utf-8").write("\n".join(lines[:-1]) + "\n")
open(sys.argv[2] + "/montreal.txt", "wb").write("\r\n".join(lines).encode("utf-8"))
# What an old printer port would get, sent to a converting queue: the code
# page 437 é (0x82), which a UTF-8 text filter cannot read.
open(sys.argv[2] + "/montreal.cp437", "wb").write("\r\n".join(lines).encode("cp437"))
EOF
head -c -2 "$golden" >"$dir/pittsburgh.spooled"  # the golden report without the line end after its form feed

# Checks a job of a converting queue: a PDF of `pages` pages (0: two or
# more, each with text); on one page, text that is every line of the report,
# in order; with a reference job, page images that are the reference's,
# pixel for pixel.
#
# texttopdf embeds its font without a map back to the characters, so the
# extracted text holds glyph numbers in place of letters, and a few of them
# (those that are control codes) come out as blanks: the lines are compared
# under one consistent one-to-one renaming of the glyphs. That renaming
# cannot tell an "é" from a box drawn for a byte the filter could not read,
# so the letters themselves are compared as pictures, against a job made
# from the oracle's text.
check_pdf() {
    local what=$1 job=$2 pages=$3 reference=${4:-} problem
    problem=$(python3 - "$job" "$dir/montreal.lines" "$pages" "$reference" "$dir" 2>&1 <<'EOF'
import glob, os, subprocess, sys
job, lines, pages, reference, work = sys.argv[1:]

def pdf(path):
    # The generic PDF driver wraps its PDF in PJL text.
    data = open(path, "rb").read()
    start, end = data.find(b"%PDF"), data.rfind(b"%%EOF")
    if start < 0 or end < 0:
        sys.exit(f"{path}: no PDF in the job")
    out = path + ".pdf"
    open(out, "wb").write(data[start:end + 5])
    return out

def images(path, name):
    prefix = os.path.join(work, name)
    subprocess.run(["pdftoppm", "-r", "60", "-gray", path, prefix], check=True)
    return [open(f, "rb").read() for f in sorted(glob.glob(prefix + "*.pgm"))]

job = pdf(job)
info = subprocess.run(["pdfinfo", job], capture_output=True, text=True, check=True).stdout
count = int(next(l.split()[1] for l in info.splitlines() if l.startswith("Pages:")))
if (int(pages) and count != int(pages)) or (not int(pages) and count < 2):
    sys.exit(f"{count} pages")
for page in range(1, count + 1):
    text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), job, "-"],
                          capture_output=True, check=True).stdout
    if not text.strip():
        sys.exit(f"page {page} is blank")
if count == 1:
    text = subprocess.run(["pdftotext", "-layout", job, "-"], capture_output=True, check=True).stdout
    text = text.decode("utf-8", errors="surrogateescape")
    got = [l.rstrip(" ") for l in text.rstrip("\f\n").split("\n")]
    want = open(lines, encoding="utf-8").read().split("\n")[:-1]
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
if reference and images(job, "job") != images(pdf(reference), "reference"):
    sys.exit("its pages do not look like the oracle's report: a letter or a line differs")
for f in glob.glob(os.path.join(work, "*.pgm")):
    os.remove(f)
EOF
) || { show_log; fail "$what: $problem"; }
    echo "ok: $what"
}

# -- the harness itself ----------------------------------------------------
timeout 20 lp -d vornraw -o raw "$golden" >/dev/null
cmp "$golden" "$(wait_capture raw)" || fail "lp changed the bytes on their way to the raw queue"
rm -f "$captures/raw"
echo "ok: lp delivers a file unchanged to the raw queue"
# A line end after the form feed, as a printer port gets it, starts a blank
# second sheet: why a spooler must get nothing after the form feed.
timeout 20 lp "$golden" >/dev/null
keep_capture pdf golden.job
pages=$(pdfinfo "$dir/golden.job" 2>/dev/null | awk '/^Pages:/ { print $2 }')
((pages == 2)) || fail "the report with a line end after its form feed printed on $pages pages, 2 expected"
echo "ok: a line end after the form feed prints a blank second sheet"
timeout 20 lp "$dir/montreal.txt" >/dev/null
keep_capture pdf reference.job
check_pdf "the oracle's report through lp is one page" "$dir/reference.job" 1
# On A6 the spooler wraps the long lines and starts new pages: the oracle's
# report there is the picture a run must match, and keeping the first page
# alone (lp -P 1) loses lines.
timeout 20 lp -d vorna6 "$dir/montreal.txt" >/dev/null
keep_capture a6 reference-a6.job
check_pdf "the oracle's report on A6 paper takes more pages" "$dir/reference-a6.job" 0
timeout 20 lp -d vorna6 -P 1 "$dir/montreal.txt" >/dev/null
keep_capture a6 first-page.job
if (check_pdf "" "$dir/first-page.job" 0 "$dir/reference-a6.job") >/dev/null 2>&1; then
    fail "on A6 paper lp -P 1 lost no line: the A6 check proves nothing"
fi
echo "ok: on A6 paper lp -P 1 loses lines"
timeout 20 lp "$dir/montreal.cp437" >/dev/null
keep_capture pdf cp437.job
if (check_pdf "" "$dir/cp437.job" 1 "$dir/reference.job") >/dev/null 2>&1; then
    fail "the page check cannot tell a code page 437 é from a UTF-8 one"
fi
echo "ok: the page check tells a code page 437 é from a UTF-8 one"
[[ $harness_only == --harness-only ]] && exit 0

# -- vorn prints through the spooler ---------------------------------------
# Runs vorn for Montréal answering $3 (y) to the printout question, printing
# to $1 in a UTF-8 locale, with VORN_PRINTER_CHARSET=$2 when not empty; its
# output in $dir/screen.out and $dir/stderr.out, its status in $status.
# setsid: no controlling terminal, so the run does not draw on the tester's.
run_vorn() {
    local printer=$1 charset=${2:-} answer=${3:-y}
    status=0
    printf 'Montr\303\251al\r45,30\r73,35\r-14\r%s\r' "$answer" |
        env LC_ALL=C.UTF-8 VORN_PRINTER="$printer" ${charset:+VORN_PRINTER_CHARSET=$charset} \
            timeout 60 setsid -w "$vorn" >"$dir/screen.out" 2>"$dir/stderr.out" || status=$?
}
expect_printed() {
    ((status == 0)) || { cat "$dir/screen.out" "$dir/stderr.out" >&2; fail "$1: vorn exited with $status"; }
}

run_vorn '|lp'
expect_printed "plain |lp"
[[ $(cat "$dir/stderr.out") =~ ^"request id is vornpdf-"[0-9]+" ("[0-9]+" file(s))"$ ]] ||
    fail "plain |lp: standard error is not lp's request id: $(cat "$dir/stderr.out")"
grep -q 'request id' "$dir/screen.out" && fail "plain |lp: the request id is on the screen"
echo "ok: plain |lp shows the spooler's request id on standard error"
keep_capture pdf lp.job
check_pdf "plain |lp prints one page holding the report, Montréal spelled right" "$dir/lp.job" 1 "$dir/reference.job"

run_vorn '|lpr'
expect_printed "plain |lpr"
keep_capture pdf lpr.job
check_pdf "plain |lpr prints one page holding the report" "$dir/lpr.job" 1 "$dir/reference.job"

run_vorn '|lp -d vorna6'
expect_printed "|lp on A6 paper"
keep_capture a6 a6.job
check_pdf "on A6 paper the report takes more pages and loses no line" "$dir/a6.job" 0 "$dir/reference-a6.job"

run_vorn '|lp -d vornraw -o raw'
expect_printed "a raw queue"
cmp "$dir/montreal.txt" "$(wait_capture raw)" ||
    fail "a raw queue: the bytes are not the report in UTF-8 ending with its form feed"
rm -f "$captures/raw"
echo "ok: a raw queue gets the report in UTF-8, its form feed the last byte"

status=0
printf 'Pittsburgh\r40,30\r79,55\r6.5\ry\r' |
    LC_ALL=C.UTF-8 VORN_PRINTER='|lp -d vornraw -o raw' VORN_PRINTER_CHARSET=cp437 \
        timeout 60 setsid -w "$vorn" >"$dir/screen.out" 2>"$dir/stderr.out" || status=$?
expect_printed "a raw queue in code page 437"
cmp "$dir/pittsburgh.spooled" "$(wait_capture raw)" ||
    fail "a raw queue in code page 437: the bytes are not a printer file's without the last line end"
rm -f "$captures/raw"
echo "ok: a raw queue in code page 437 gets a printer file's bytes, nothing after the form feed"

# -- what printing through lp adds to a run --------------------------------
now() { date +%s%N; }
best_print=0 best_plain=0
for _ in 1 2 3; do
    start=$(now)
    run_vorn '|lp -d vornraw -o raw'
    took=$(($(now) - start))
    expect_printed "a timed print"
    ((best_print == 0 || took < best_print)) && best_print=$took
    start=$(now)
    run_vorn '|lp -d vornraw -o raw' '' n
    took=$(($(now) - start))
    ((best_plain == 0 || took < best_plain)) && best_plain=$took
    rm -f "$(wait_capture raw)"
done
added=$(((best_print - best_plain) / 1000000))
((added < 300)) || fail "printing through lp adds $added ms to the run (under 300 wanted)"
echo "ok: printing through lp adds $added ms to the run"

# -- a spooler that refuses ------------------------------------------------
# Each ends the run with "Device I/O error" (57), and standard error holds
# exactly what lp itself says for the same job.
for printer in 'lp -d no-such-queue' 'lp -d vornshut' "lp -h 127.0.0.1:$dead_port -d vornpdf"; do
    said=$(CUPS_SERVER=$server lp ${printer#lp } <"$dir/montreal.txt" 2>&1 >/dev/null) &&
        fail "$printer: lp itself took the job"
    [[ -n $said ]] || fail "$printer: lp itself said nothing"
    run_vorn "|$printer"
    if ((status != 57)) || ! grep -q 'Device I/O error' "$dir/screen.out"; then
        tail -n 5 "$dir/screen.out" "$dir/stderr.out" >&2
        fail "|$printer: exit status $status (57 wanted), report shown above"
    fi
    [[ $(cat "$dir/stderr.out") == "$said" ]] ||
        fail "|$printer: standard error is '$(cat "$dir/stderr.out")', lp says '$said'"
    echo "ok: |$printer ends with status 57 and lp's own words: $said"
done
[[ -z $(ls "$captures") ]] || fail "a refused job reached a device: $(ls "$captures")"
