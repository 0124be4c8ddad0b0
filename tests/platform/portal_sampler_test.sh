#!/bin/sh
# The Wayland sampler against a real PipeWire daemon and WirePlumber on a private runtime folder, a test stream
# of known pixels (pipewire_test_producer) and the stub portal on a private session bus.
#   portal_sampler_test.sh SAMPLER_TEST PRODUCER GTEST_FILTER
set -u
sampler_test=$1
producer=$2
filter=$3
here=$(dirname "$0")
. "$here/pipewire_session.sh"

PRODUCER_SCRIPT="$work/script" STUB_LOG="$work/stub.log" PIPEWIRE_PID=$pipewire_pid timeout 120 "$sampler_test" --gtest_filter="$filter"
status=$?
if [ "$status" != 0 ]; then
    echo "--- producer" >&2; cat "$work/producer.log" >&2
    echo "--- wireplumber" >&2; tail -20 "$work/wireplumber.log" >&2
fi
exit "$status"
