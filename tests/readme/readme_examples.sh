#!/usr/bin/env bash
# Runs the examples of README.md as a user would: in a fresh copy of the
# source tree, after the quick start's scripts/example.sh, from the source
# root. Every "```console example" block is a session: each "$ " line is a
# command, the lines after it up to the next command are what it prints
# (standard output and standard error together).
#   tests/readme/readme_examples.sh <project dir>
set -euo pipefail
project=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vst_readme_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files a fresh clone has: those under version control and any new ones
# not ignored; without git, the tree less its build directory.
if git -C "$project" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$project" && git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$work"
else
    cp -r "$project/." "$work"
    rm -rf "$work/build"
fi
cd "$work"

echo "quick start: scripts/example.sh"
scripts/example.sh >/dev/null

failures=0
sessions=0
command=""
expected=""
run_command() {
    [ -n "$command" ] || return 0
    local actual
    actual=$(bash -c "$command" 2>&1) || true
    if [ "$actual" != "$expected" ]; then
        echo "README example differs: \$ $command"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
        failures=$((failures + 1))
    fi
    command=""
    expected=""
}

in_block=0
while IFS= read -r line || [ -n "$line" ]; do
    if [ "$in_block" = 0 ]; then
        if [ "$line" = '```console example' ]; then
            in_block=1
            sessions=$((sessions + 1))
        fi
        continue
    fi
    if [ "$line" = '```' ]; then
        run_command
        in_block=0
    elif [ "${line#\$ }" != "$line" ]; then
        run_command
        command=${line#\$ }
    else
        expected+="${expected:+$'\n'}$line"
    fi
done < README.md

if [ "$sessions" = 0 ]; then
    echo "README.md has no console example"
    exit 1
fi
if [ "$failures" != 0 ]; then
    echo "$failures README example(s) failed"
    exit 1
fi
echo "$sessions README session(s) ran as written"
