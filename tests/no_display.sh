#!/usr/bin/env bash
# Without a display the program says so in one line and ends with status 1, whether
# DISPLAY is unset or names a display no server answers on.
set -uo pipefail
APP=${1:?path of the program}

# A display number with no server: neither its socket nor its lock file exists.
number=1999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done

status=0
for display in "" ":$number"; do
    if [ -z "$display" ]; then
        output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" 2>&1)
    else
        output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$APP" 2>&1)
    fi
    code=$?
    echo "DISPLAY=${display:-(unset)}: status $code: $output"
    lines=$(printf '%s\n' "$output" | wc -l)
    if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q 'no display could be opened' <<<"$output"; then
        echo "FAIL: expected one line saying no display could be opened, and status 1" >&2
        status=1
    fi
done
exit $status
