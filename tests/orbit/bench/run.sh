#!/usr/bin/env bash
# The orbit room's benchmarks, not tests: reading a made-up catalogue of
# 30,000 element sets in each form and keeping the geosynchronous ones, and
# SGP4 beside satellite.js (npm) over the same sets and times.
#
# Usage: tests/orbit/bench/run.sh [BUILD]   (BUILD: a Release build folder,
#        default build-bench beside src, configured and built here)
#   SATELLITE_JS  satellite.js's dist/index.js, from `npm install satellite.js`
#                 in a scratch folder outside the tree; without it that part
#                 is left out.
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorn_orbit_bench >/dev/null
bench=$build/tests/vorn_orbit_bench

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
python3 "$root/tests/orbit/bench/make_catalogue.py" "$data"
# The first 600 sets of the catalogue are the geosynchronous ones.
head -n 1800 "$data/catalogue.tle" >"$data/geo.tle"

for form in tle xml json csv; do
    echo "catalogue.$form ($(du -k "$data/catalogue.$form" | cut -f1) KB): $("$bench" read "$data/catalogue.$form")"
done
for run in "geo.tle 1440 1" "catalogue.tle 1440 60"; do
    set -- $run
    echo "vorn    $1 over $2 minutes every $3: $("$bench" propagate "$data/$1" "$2" "$3")"
    if [[ -n ${SATELLITE_JS:-} ]]; then
        echo "sat.js  $1 over $2 minutes every $3: $(node "$root/tests/orbit/bench/satellite_bench.mjs" "$data/$1" "$2" "$3")"
    fi
done
