#!/bin/sh
# Checks the probe library from outside: linkprobe_test.sh CHECK LIBRARY CALLER
#   exports             the export table holds only ComputerIsOnline; SONAME, file names and version text
#   loopback_only       the test run is in a network namespace whose only interface is the loopback, so
#                       the answer is 0 and nothing started by the tests can reach beyond this machine
#   offline_namespaces  fresh network namespaces, each set up with one case, give the expected answer
# Exits 77 (skipped) when network namespaces are not permitted here.
set -eu
check=$1
library=$2
caller=$3
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_equal() { # what expected actual
    if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}

case "$check" in
exports)
    exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort | tr '\n' ' ')
    expect_equal "defined dynamic symbols" "ComputerIsOnline " "$exported"
    soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    expect_equal "SONAME" "libLinkprobe.so.1" "$soname"
    expect_equal "file behind the link" "libLinkprobe.so.1.0.0.1" "$(basename "$(readlink -f "$library")")"
    if readelf -p .comment "$library" | grep -q "Linkprobe file version 1.0.0.1"; then
        echo "ok: version text"
    else
        fail "no 'Linkprobe file version 1.0.0.1' in .comment"
    fi
    ours=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vE '^(libc|libm|libgcc_s|libstdc\+\+|ld-linux.*)\.so' || true)
    expect_equal "libraries needed besides the system's" "" "$ours"
    ;;
loopback_only)
    if "$(dirname "$0")/../../scripts/loopback-only.sh" --check; then
        echo "ok: only the loopback is up"
    else
        fail "the tests run where they can reach beyond this machine"
    fi
    expect_equal "answer in the test run" 0 "$("$caller" "$library")"
    ;;
offline_namespaces)
    if ! unshare -n true 2>/dev/null; then
        echo "network namespaces are not permitted here (unshare -n failed): skipped"
        exit 77
    fi
    veth="ip link add v0 type veth peer name v1 && ip link set v0 up"
    # A second link with carrier and an address, for cases where the route does not use it.
    second="ip link add v2 type veth peer name v3 && ip link set v2 up && ip link set v3 up && ip addr add 198.18.0.1/24 dev v2 && ip -6 addr add 2001:db8:2::1/64 dev v2 nodad"
    v4="$veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0"
    v6="$veth && ip link set v1 up && ip -6 addr add 2001:db8::1/64 dev v0 nodad"
    # name|expected answer|commands that set up the namespace
    while IFS='|' read -r name expected setup; do
        answer=$(unshare -n sh -c "$setup >&2 && exec \"\$0\" \"\$1\"" "$caller" "$library") || answer="error $?"
        expect_equal "$name" "$expected" "$answer"
    done <<CASES
loopback only|0|ip link set lo up
address but no default route|0|ip link set lo up && $veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0
address and an IPv4 default route|1|$veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0 && ip route add default via 192.0.2.2
IPv4 default route on a link without carrier|0|$veth && ip addr add 192.0.2.1/24 dev v0 && ip route add default dev v0
global IPv6 address and an IPv6 default route|1|$veth && ip link set v1 up && ip -6 addr add 2001:db8::1/64 dev v0 nodad && ip -6 route add default via 2001:db8::2 dev v0
IPv6 default route with only a link-local address|0|$veth && ip link set v1 up && ip -6 route add default dev v0
IPv4 unreachable default route|0|$veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0 && ip route add unreachable default
IPv4 blackhole default route|0|$veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0 && ip route add blackhole default
IPv4 prohibit default route|0|$veth && ip link set v1 up && ip addr add 192.0.2.1/24 dev v0 && ip route add prohibit default
IPv6 unreachable default route|0|$veth && ip link set v1 up && ip -6 addr add 2001:db8::1/64 dev v0 nodad && ip -6 route add unreachable default
IPv6 blackhole default route|0|$veth && ip link set v1 up && ip -6 addr add 2001:db8::1/64 dev v0 nodad && ip -6 route add blackhole default
IPv4 default route on a link without carrier while another link is up|0|$veth && ip addr add 192.0.2.1/24 dev v0 && $second && ip route add default dev v0
IPv6 default route on a link without carrier while another link is up|0|$veth && ip -6 addr add 2001:db8::1/64 dev v0 nodad && $second && ip -6 route add default dev v0
IPv4 default route shadowed by more specific unreachable routes|0|$v4 && ip route add default via 192.0.2.2 && ip route add unreachable 0.0.0.0/1 && ip route add prohibit 128.0.0.0/1
IPv6 default route shadowed by a more specific unreachable route|0|$v6 && ip -6 route add default via 2001:db8::2 && ip -6 route add unreachable 2000::/3
IPv4 default route behind a prohibit rule|0|$v4 && ip route add default via 192.0.2.2 && ip rule add prohibit pref 100
IPv4 default route behind an unreachable rule|0|$v4 && ip route add default via 192.0.2.2 && ip rule add unreachable pref 100
IPv6 default route behind a prohibit rule|0|$v6 && ip -6 route add default via 2001:db8::2 && ip -6 rule add prohibit pref 100
IPv6 default route without a global IPv6 address while IPv4 has one|0|$v4 && ip -6 route add default dev v0
IPv4 default route only in another table reached through a rule|1|$v4 && ip route add default via 192.0.2.2 table 100 && ip rule add lookup 100 pref 100
IPv6 default route only in another table reached through a rule|1|$v6 && ip -6 route add default via 2001:db8::2 table 100 && ip -6 rule add lookup 100 pref 100
IPv4 default route in another table whose rule does not match|0|$v4 && ip route add default via 192.0.2.2 table 100 && ip rule add from 198.51.100.0/24 lookup 100 pref 100
CASES
    ;;
*)
    echo "unknown check '$check'" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ]
