#!/bin/sh
# Runs chromapick-cli as a script would and checks its output, standard error and exit status.
set -u
cli=$1
failures=0

check() {
    name=$1 expected_status=$2 expected_out=$3 actual_status=$4 actual_out=$5
    if [ "$actual_status" != "$expected_status" ] || [ "$actual_out" != "$expected_out" ]; then
        echo "FAIL $name: status $actual_status (want $expected_status), output:" >&2
        printf '%s\n' "$actual_out" >&2
        failures=$((failures + 1))
    fi
}

out=$(printf '24,3,0\r\n0,1,80\r\n' | "$cli" convert --to all)
check "precision through stdin" 0 "$(printf '24,3,0\t#180300\t5,240,11\t0x000318\t$00000318\t8,100%%9%%\n0,1,80\t#000150\t159,240,38\t0x500100\t$00500100\t239,100%%31%%')" $? "$out"

out=$("$cli" convert --to hsv 255,0,1 254,254,254 2>&1)
check "arguments" 0 "$(printf '360,100%%100%%\n0,0%%100%%')" $? "$out"

out=$(printf '1,2\n7,7,7\n' | "$cli" convert --to hex 2>&1 >/dev/null)
check "bad line on stderr" 1 "chromapick-cli: line 1: '1,2' is not a colour: it has 2 components where R,G,B has three" $? "$out"

out=$(printf '1,2\n7,7,7\n' | "$cli" convert --to hex 2>/dev/null)
check "good lines still converted" 1 "0x070707" $? "$out"

out=$("$cli" convert --bogus 2>&1)
check "unknown option" 2 "$(printf "chromapick-cli: unknown option '--bogus'\nRun 'chromapick-cli convert --help' for usage.")" $? "$out"

out=$("$cli" contrast 767676 FFFFFF 2>&1)
check "contrast" 0 "#767676 on #FFFFFF: 4.54:1, AA normal pass, AA large pass, AAA normal fail, AAA large pass" $? "$out"

"$cli" --help >/dev/null
check "help" 0 "" $? ""

out=$("$cli" palette named | grep -c .)
check "named palette size" 0 140 $? "$out"

# A million lines stream through in constant memory; the figure itself is a benchmark, not checked here.
out=$(yes 255,128,0 | head -n 1000000 | "$cli" convert --to html | uniq -c | sed "s/^ *//")
check "a million lines" 0 "1000000 #FF8000" $? "$out"

# A FIFO whose writer comes a second later: read waits for it, as cat does, and the writer is not left
# hanging (its own timeout ends it if nobody reads).
work=$(mktemp -d)
mkfifo "$work/late.zvc"
timeout 10 sh -c 'sleep 1; printf "255\r\n16711680\r\n" >"$0"' "$work/late.zvc" &
writer=$!
out=$(timeout 10 "$cli" read "$work/late.zvc" 2>&1)
check "FIFO with a late writer" 0 "$(printf '255,0,0\n0,0,255')" $? "$out"
wait "$writer"
check "late writer finished" 0 "" $? ""
rm -rf "$work"

# Failing surroundings: the status is 1 and standard error says what failed.
out=$("$cli" convert --to html 1,2,3 2>&1 >/dev/full)
check "full device" 1 "chromapick-cli: cannot write to standard output: No space left on device" $? "$out"

out=$("$cli" palette web 2>&1 >&-)
check "closed output" 1 "chromapick-cli: cannot write to standard output: Bad file descriptor" $? "$out"

out=$("$cli" convert 2>&1 </)
check "directory as input" 1 "chromapick-cli: cannot read standard input: Is a directory" $? "$out"

out=$("$cli" convert 2>&1 <&-)
check "closed input" 1 "chromapick-cli: cannot read standard input: Bad file descriptor" $? "$out"

# SIGPIPE ignored, as many parents leave it, over endless input: the command must stop by itself at the
# first failed write. The pipeline's status is head's, so the command's own comes back through a file.
status_file=$(mktemp)
out=$( (trap '' PIPE; yes 255,128,0 | { timeout 20 "$cli" convert --to all; echo $? >"$status_file"; } | head -n 1 >/dev/null) 2>&1 | grep '^chromapick-cli')
status=$(cat "$status_file")
rm -f "$status_file"
check "broken pipe with SIGPIPE ignored" 1 "chromapick-cli: cannot write to standard output: Broken pipe" "$status" "$out"

[ "$failures" -eq 0 ] || exit 1
echo "all chromapick-cli binary checks passed"
