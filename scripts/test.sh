#!/bin/sh
# Installs what the tests need, builds the program optimised and everything with the sanitizers, and runs every
# test.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-deps.sh wayland
# The optimised GCC build that scripts/run.sh makes must keep building too, and the GCC build of the tests
# (GCC warns of what clang does not).
cmake --preset release
cmake --build --preset release
cmake --preset dev
cmake --build --preset dev
cmake --preset ci
cmake --build --preset ci
# Nothing the tests start can reach beyond this machine (the program polls its maker's host when online).
exec scripts/loopback-only.sh ctest --preset ci
