#!/bin/sh
# A configure of the whole tree (tests and benchmarks on) succeeds twice in a row, the second time from its
# own cache, and says nothing a builder would take for a fault: no package it could not find, no warning.
# Usage: configure_quiet.sh SOURCE_DIR CXX_COMPILER
set -eu
source_dir=${1:?usage: configure_quiet.sh SOURCE_DIR CXX_COMPILER}
compiler=${2:?usage: configure_quiet.sh SOURCE_DIR CXX_COMPILER}
work=$(mktemp -d "${TMPDIR:-/tmp}/chromapick-configure.XXXXXX")
trap 'rm -rf "$work"' EXIT

for run in first second; do
    if ! cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
        -DCHROMAPICK_BUILD_BENCHMARKS=ON >"$work/$run.log" 2>&1; then
        cat "$work/$run.log" >&2
        echo "FAIL: the $run configure failed" >&2
        exit 1
    fi
    if grep -n -i 'could not find\|CMake Warning\|CMake Deprecation' "$work/$run.log" >&2; then
        echo "FAIL: the $run configure reported the lines above" >&2
        exit 1
    fi
done
echo "PASS: configures quietly, twice"
