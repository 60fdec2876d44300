#!/bin/sh
# The reference run's lines on stdout: the desktop program given as $1 plays
# the arguments below on a fresh folder, whose name is written as FRESH.
# tests/desktop/test_reference_run.cpp plays the same arguments.
program=${1:?usage: reference_run.sh PROGRAM}
lines=$(mktemp) || exit 1
trap 'rm -f "$lines"' EXIT
if ! "$program" --levels 80 --seed 7 --date 20240312 --fresh >"$lines" 2>&1; then
    cat "$lines" >&2
    echo "reference_run.sh: the program failed" >&2
    exit 1
fi
awk '
    NR == 1 {
        prefix = "fernwhistle: data folder "; suffix = " (fresh, removed at the end)"
        if (index($0, prefix) == 1 && substr($0, length($0) - length(suffix) + 1) == suffix)
            folder = substr($0, length(prefix) + 1, length($0) - length(prefix) - length(suffix))
    }
    {
        line = $0; out = ""
        while (folder != "" && (at = index(line, folder)) > 0) {
            out = out substr(line, 1, at - 1) "FRESH"; line = substr(line, at + length(folder))
        }
        print out line
    }' "$lines"
