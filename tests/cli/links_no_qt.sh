#!/bin/sh
# chromapick-cli links no Qt library, directly or through another library: the libraries the dynamic loader
# resolves for it are listed, must include the C library (so that the list is real), and must hold no Qt.
# Usage: links_no_qt.sh BINARY
set -eu
binary=${1:?usage: links_no_qt.sh BINARY}
command -v ldd >/dev/null || { echo "FAIL: ldd is missing" >&2; exit 1; }
libraries=$(ldd "$binary") || { echo "FAIL: ldd could not read $binary" >&2; exit 1; }
if ! printf '%s\n' "$libraries" | grep -q 'libc\.so'; then
    echo "FAIL: ldd lists no C library for $binary:" >&2
    printf '%s\n' "$libraries" >&2
    exit 1
fi
if qt=$(printf '%s\n' "$libraries" | grep -i 'libQt'); then
    echo "FAIL: $binary links Qt:" >&2
    printf '%s\n' "$qt" >&2
    exit 1
fi
echo "$binary links no Qt library"
