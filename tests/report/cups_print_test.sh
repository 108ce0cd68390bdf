#!/usr/bin/env bash
# Printing through a real spooler: a private cupsd on a loopback port, a raw
# queue whose device is a capture backend of our own, and vorn printing to it
# with VORN_PRINTER='|lp ...'. The bytes that reach the queue must be the
# printed report, byte for byte. A queue that does not exist must end the run
# with "Device I/O error" and exit status 57.
#
# Usage: cups_print_test.sh VORN [--harness-only]
#   --harness-only checks the server set-up alone (the expected file sent
#   through lp directly), without running vorn.
# Needs root (cupsd runs its jobs as lp; packages are installed when missing).
set -euo pipefail

vorn=${1:?usage: cups_print_test.sh VORN [--harness-only]}
harness_only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/../data/pittsburgh.prn
queue=vorntest

fail() { echo "FAIL: $*" >&2; exit 1; }

# cupsd has to switch to the lp user, and packages may need installing.
if ((EUID != 0)); then
    echo "SKIP: the private CUPS server needs root"
    exit 77
fi

# -- packages --------------------------------------------------------------
missing=()
for p in cups cups-client cups-bsd; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=120 update -q >/dev/null
    apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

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

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server=127.0.0.1:$port
capture=$dir/capture.out

mkdir -p "$dir"/{spool/tmp,cache,log,state,run} "$dir"/bin/{daemon,filter,backend}
for kind in daemon filter; do
    for f in /usr/lib/cups/"$kind"/*; do
        ln -s "$f" "$dir/bin/$kind/"
    done
done
# The built-in file: device delivered nothing here; this backend appends the
# job as it comes (the job file, or standard input when there is none).
cat >"$dir/bin/backend/capture" <<EOF
#!/bin/sh
if [ \$# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture"'
    exit 0
fi
if [ -n "\$6" ]; then cat "\$6" >>'$capture'; else cat >>'$capture'; fi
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
chown -R lp:lp "$dir"/{spool,cache,log,state,run}
touch "$capture" && chown lp:lp "$capture"

/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd_pid=$!

show_log() { cat "$dir/log/error_log" 2>/dev/null >&2 || true; }

deadline=$((SECONDS + 20))
until lpstat -h "$server" -r 2>/dev/null | grep -q 'is running'; do
    kill -0 "$cupsd_pid" 2>/dev/null || { show_log; fail "cupsd ended at start"; }
    ((SECONDS < deadline)) || { show_log; fail "cupsd did not answer on $server"; }
    sleep 0.2
done
# lpadmin warns that raw queues are deprecated; they still pass bytes as sent.
lpadmin -h "$server" -p "$queue" -E -v capture:/x 2>/dev/null

# Waits until the capture file holds as many bytes as the expected report
# (or the deadline passes), then compares them.
expect_capture() {
    local what=$1 want
    want=$(stat -c %s "$expected")
    local until=$((SECONDS + 30))
    while (($(stat -c %s "$capture") < want && SECONDS < until)); do
        sleep 0.2
    done
    sleep 0.5  # anything after the report would arrive with it
    if ! cmp "$expected" "$capture"; then
        show_log
        fail "$what: the bytes that reached the queue differ from the report"
    fi
    echo "ok: $what"
}

# -- the harness itself: lp alone delivers the report unchanged ------------
timeout 20 lp -h "$server" -d "$queue" -o raw "$expected" >/dev/null
expect_capture "lp delivers a file unchanged"
[[ $harness_only == --harness-only ]] && exit 0
: >"$capture"

# -- vorn prints through the spooler ---------------------------------------
# setsid: no controlling terminal, so the run does not draw on the tester's.
status=0
printf 'Pittsburgh\r40,30\r79,55\r6.5\ry\r' |
    VORN_PRINTER="|lp -h $server -d $queue -o raw" \
        timeout 30 setsid -w "$vorn" >"$dir/screen.out" 2>"$dir/stderr.out" || status=$?
((status == 0)) || { cat "$dir/screen.out" "$dir/stderr.out" >&2; fail "vorn exited with $status"; }
expect_capture "vorn prints the report through lp"

# -- a queue that does not exist -------------------------------------------
status=0
printf 'Pittsburgh\r40,30\r79,55\r6.5\ry\r' |
    VORN_PRINTER="|lp -h $server -d no-such-queue -o raw" \
        timeout 30 setsid -w "$vorn" >"$dir/screen.out" 2>"$dir/stderr.out" || status=$?
if ((status != 57)) || ! grep -q 'Device I/O error' "$dir/screen.out"; then
    tail -n 5 "$dir/screen.out" "$dir/stderr.out" >&2
    fail "a missing queue: exit status $status (57 wanted), report shown above"
fi
echo "ok: a missing queue ends with Device I/O error and status 57"
