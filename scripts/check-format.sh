#!/bin/sh
# Fails when a tracked C++ source differs from what clang-format makes of it.
set -eu
clang_format=${1:-clang-format}
git ls-files '*.cpp' '*.h' | xargs -r "$clang_format" --dry-run --Werror
