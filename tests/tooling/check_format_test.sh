#!/bin/sh
# Runs scripts/check-format.sh on small trees outside any git checkout: a copy of the script in each tree, so
# it finds its tree as it does in an unpacked source archive.
# Usage: check_format_test.sh SOURCE_DIR CLANG_FORMAT
set -u
source_dir=$1
clang_format=$2
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A tree with the project's style, the script and one well-formatted source.
make_tree() {
    tree="$tmp/$1"
    mkdir -p "$tree/scripts" "$tree/core"
    cp "$source_dir/.clang-format" "$tree/"
    cp "$source_dir/scripts/check-format.sh" "$tree/scripts/"
    printf 'int answer()\n{\n    return 42;\n}\n' >"$tree/core/good.cpp"
}

misformatted='int  answer( ){return 42;}\n'

# expect NAME STATUS TEXT_IN_OUTPUT COMMAND...: STATUS is "pass" (exit 0) or "fail" (any other exit).
expect() {
    name=$1 want=$2 text=$3
    shift 3
    out=$("$@" 2>&1)
    status=$?
    got=fail
    [ "$status" -eq 0 ] && got=pass
    if [ "$got" != "$want" ] || { [ -n "$text" ] && ! printf '%s\n' "$out" | grep -qF -- "$text"; }; then
        echo "FAIL $name: $got (exit $status, want $want, output containing '$text'):" >&2
        printf '%s\n' "$out" >&2
        failures=$((failures + 1))
    fi
}

make_tree clean
expect "a clean tree passes" pass "" sh "$tmp/clean/scripts/check-format.sh" "$clang_format"
if git -C "$tmp" rev-parse --git-dir >/dev/null 2>&1; then
    echo "FAIL $tmp lies inside a git checkout; set TMPDIR outside one" >&2
    failures=$((failures + 1))
fi

make_tree bad
mkdir -p "$tmp/bad/ui/deep"
printf "$misformatted" >"$tmp/bad/ui/deep/bad.h"
expect "a misformatted header fails and is named" fail "ui/deep/bad.h" \
    sh "$tmp/bad/scripts/check-format.sh" "$clang_format"
expect "an explicit root is checked" fail "ui/deep/bad.h" \
    sh "$source_dir/scripts/check-format.sh" "$clang_format" "$tmp/bad"

make_tree generated
mkdir -p "$tmp/generated/.cache" "$tmp/generated/out/moc"
touch "$tmp/generated/out/CMakeCache.txt"
printf "$misformatted" >"$tmp/generated/.cache/hidden.cpp"
printf "$misformatted" >"$tmp/generated/out/moc/moc_form.cpp"
expect "build trees and hidden folders are left out" pass "" \
    sh "$tmp/generated/scripts/check-format.sh" "$clang_format"

make_tree empty
rm "$tmp/empty/core/good.cpp"
expect "a tree without sources fails" fail "no C++ sources" sh "$tmp/empty/scripts/check-format.sh" "$clang_format"

expect "a clang-format that cannot run fails" fail "cannot run" \
    sh "$tmp/clean/scripts/check-format.sh" "$tmp/no-such-clang-format"
printf '#!/bin/sh\n[ "$1" = --version ] && exit 0\nexit 3\n' >"$tmp/failing-clang-format"
chmod +x "$tmp/failing-clang-format"
expect "a clang-format that fails on the sources fails" fail "" \
    sh "$tmp/clean/scripts/check-format.sh" "$tmp/failing-clang-format"

[ "$failures" -eq 0 ] || exit 1
echo "all check-format cases passed"
