#!/bin/sh
# Fails when a C++ source of the tree differs from what clang-format makes of it, when the tree holds no
# C++ source, or when clang-format cannot run. Works on any copy of the tree, a git checkout or not: the
# sources are found on disk, leaving out hidden folders (.git, .cache) and build trees (a CMakeCache.txt).
# Usage: scripts/check-format.sh [CLANG_FORMAT [ROOT]]   (ROOT defaults to the tree holding this script)
set -eu
clang_format=${1:-clang-format}
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}

if ! "$clang_format" --version >/dev/null 2>&1; then
    echo "check-format: cannot run '$clang_format'" >&2
    exit 1
fi
[ -f "$root/.clang-format" ] || {
    echo "check-format: $root has no .clang-format" >&2
    exit 1
}

list=$(mktemp)
trap 'rm -f "$list"' EXIT
(cd "$root" && find . \( -name '.?*' -o -name build -o -name 'build-*' \) -prune \
    -o -type d -exec test -e '{}/CMakeCache.txt' ';' -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0) >"$list"
if [ ! -s "$list" ]; then
    echo "check-format: no C++ sources under $root" >&2
    exit 1
fi

if ! (cd "$root" && xargs -0 "$clang_format" --dry-run --Werror) <"$list"; then
    echo "check-format: the sources above differ from clang-format's layout (clang-format -i FILE)" >&2
    exit 1
fi
