#!/bin/sh
# Runs a command where it cannot send a packet beyond this machine: in a network namespace of its own whose
# only interface is the loopback. Every test run and benchmark goes through here, since the program polls its
# maker's host whenever the probe finds a default route, and a name lookup would reach the resolver.
#   loopback-only.sh COMMAND [ARG...]   runs COMMAND there (directly when this process is there already)
#   loopback-only.sh --check            exits 0 when this process is there, 1 with a line saying why not
# As root the namespace is made directly. Otherwise it is made inside a user namespace, and the command runs
# in a second one that maps the caller's own user and group back, so it is not root and file modes apply.
set -eu

# Interfaces other than the loopback that are up: anything that could carry a packet off the machine.
interfaces_up_besides_loopback() {
    ip -o link show up | awk -F': ' '{ sub(/@.*/, "", $2); if ($2 != "lo") print $2 }'
}

loopback_only_here() {
    others=$(interfaces_up_besides_loopback) || return 1
    [ -z "$others" ]
}

if [ "${1:-}" = --check ]; then
    if ! command -v ip >/dev/null 2>&1; then
        echo "loopback-only: 'ip' (iproute2) is missing, so the network cannot be checked" >&2
        exit 1
    fi
    if loopback_only_here; then
        exit 0
    fi
    echo "loopback-only: interfaces up besides the loopback:" $(interfaces_up_besides_loopback) \
        "- run this through scripts/loopback-only.sh" >&2
    exit 1
fi

if [ $# -eq 0 ]; then
    echo "usage: loopback-only.sh COMMAND [ARG...] | --check" >&2
    exit 2
fi

if command -v ip >/dev/null 2>&1 && loopback_only_here; then
    exec "$@"
fi

if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' loopback-only "$@"
fi
LOOPBACK_ONLY_UID=$(id -u) LOOPBACK_ONLY_GID=$(id -g) exec unshare --map-root-user --net -- sh -c \
    'ip link set lo up && exec unshare --map-user="$LOOPBACK_ONLY_UID" --map-group="$LOOPBACK_ONLY_GID" -- "$@"' \
    loopback-only "$@"
