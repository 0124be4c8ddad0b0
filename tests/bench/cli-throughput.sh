#!/bin/sh
# Lines per second of `chromapick-cli convert --to all` over all 16,777,216 colours piped in, and its
# peak resident memory. Usage: tests/bench/cli-throughput.sh BUILD_DIR (a Release build with benchmarks).
set -eu
# Run where nothing can reach beyond this machine, as every test and benchmark does.
loopback_only="$(dirname "$0")/../../scripts/loopback-only.sh"
"$loopback_only" --check 2>/dev/null || exec "$loopback_only" sh "$0" "$@"
bin=${1:-build/bench}/bin
lines=16777216
"$bin/all_colour_lines" >/dev/null # warm the page cache for the generator
start=$(date +%s.%N)
"$bin/all_colour_lines" | /usr/bin/time -f '%M' -o /tmp/chromapick-cli-rss.$$ "$bin/chromapick-cli" convert --to all >/dev/null
end=$(date +%s.%N)
rss=$(cat /tmp/chromapick-cli-rss.$$)
rm -f /tmp/chromapick-cli-rss.$$
awk -v s="$start" -v e="$end" -v n="$lines" -v rss="$rss" \
    'BEGIN { t = e - s; printf "%d lines in %.2f s: %.0f lines/s; peak RSS %d KiB\n", n, t, n / t, rss }'
