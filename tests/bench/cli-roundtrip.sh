#!/bin/sh
# Every one of the 16,777,216 colours written in each notation that can be read back (RGB, HTML, HEX,
# Delphi, the CSS functions, CMYK, the float and code notations) and read back by `chromapick-cli convert`
# must give the colour it came from; prints the time of each sweep. NOTATIONS picks some of them.
# Usage: tests/bench/cli-roundtrip.sh BUILD_DIR (a Release build with benchmarks).
set -eu
# Run where nothing can reach beyond this machine, as every test and benchmark does.
loopback_only="$(dirname "$0")/../../scripts/loopback-only.sh"
"$loopback_only" --check 2>/dev/null || exec "$loopback_only" sh "$0" "$@"
bin=${1:-build/bench}/bin
expected=$("$bin/all_colour_lines" | cksum)
failures=0
for notation in ${NOTATIONS:-rgb html hex delphi oklch oklab lab lch css-rgb css-hsl css-hwb cmyk float qcolor qml vec3 vec4 android swiftui}; do
    start=$(date +%s.%N)
    got=$("$bin/all_colour_lines" | "$bin/chromapick-cli" convert --to "$notation" | "$bin/chromapick-cli" convert --to rgb | cksum)
    end=$(date +%s.%N)
    if [ "$got" = "$expected" ]; then verdict=same; else verdict=DIFFERENT; failures=$((failures + 1)); fi
    awk -v n="$notation" -v s="$start" -v e="$end" -v v="$verdict" \
        'BEGIN { printf "%-8s 16777216 colours out and back in %.2f s: %s\n", n, e - s, v }'
done
[ "$failures" -eq 0 ]
