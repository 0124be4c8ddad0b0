#!/bin/sh
# A swatch exchange file written by chromapick-cli export, read by a reader that shares no code with it.
# Usage: palette_consumers.sh CHROMAPICK_CLI ASE_READER
set -eu
cli=$1
ase_reader=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '16711680\r\n32768\r\n8421504\r\n3355443\r\n1193046\r\n' >"$work/list.zvc"
# What the reader must print: R,G,B and the nearest CSS name of each entry, newest first.
"$cli" read "$work/list.zvc" >"$work/rgb"
"$cli" read --to name "$work/list.zvc" >"$work/names"
paste "$work/rgb" "$work/names" >"$work/expected"

"$cli" export "$work/list.zvc" "$work/list.ase"
"$ase_reader" "$work/list.ase" >"$work/got"
if ! cmp -s "$work/expected" "$work/got"; then
    echo "FAIL: the independent reader read the .ase differently" >&2
    diff "$work/expected" "$work/got" >&2 || true
    exit 1
fi

echo "the independent .ase reader agrees"
