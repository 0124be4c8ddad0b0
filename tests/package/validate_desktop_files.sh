#!/bin/sh
# The desktop entry and the AppStream metainfo pass the validators that desktops and software centres use.
# Usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE
set -eu
desktop=${1:?usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE}
metainfo=${2:?usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE}
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 && continue
    [ -n "${CI:-}" ] && { echo "FAIL: missing tool: $tool (scripts/install-deps.sh test installs it)" >&2; exit 1; }
    echo "SKIP: missing tool: $tool" >&2
    exit 77
done
# Hints are not failures: the entry belongs to Graphics and Utility on purpose.
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
# Both name the release, and the metainfo launches this very entry.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" \
    || { echo "FAIL: the metainfo does not launch $(basename "$desktop")" >&2; exit 1; }
grep -q '<release version="1.4.6.133"' "$metainfo" || { echo "FAIL: the metainfo lacks release 1.4.6.133" >&2; exit 1; }
echo "PASS: desktop entry and metainfo validate"
