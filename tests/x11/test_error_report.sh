#!/usr/bin/env bash
# Closing the window while a run-time error report is open ends the program at once,
# with status 0. The program here has no control named Label1, so every blink tick fails
# and is reported; a dismissed report is followed by the next one, and closing still
# works whenever one is open.
source "$(dirname "$0")/lib.sh"
APP=${WITHOUT_LABEL:?path of velquora_without_label}

start_display
start_app

# An open report: a visible window other than the main one that stands for it.
report_window() {
    local id main
    main=$(printf '0x%x' "$WINDOW")
    for id in $(xdotool search --onlyvisible --name '^Velquora - Orbenski$' 2>/dev/null); do
        [ "$id" != "$WINDOW" ] || continue
        grep -q "window id # $main\$" <<<"$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null)" && { echo "$id"; return 0; }
    done
    return 1
}
report_open() { report_window >/dev/null; }
# A dismissed report's own window is gone: the server no longer knows it, or it is no
# longer mapped. Any other answer (no display, say) is not taken for gone.
window_gone() { # ID
    local info
    if info=$(xwininfo -id "$1" 2>&1); then
        grep -q 'Map State: IsUnMapped' <<<"$info"
    else
        grep -q "No such window" <<<"$info"
    fi
}

report_open && fail "a report is open before any procedure ran"
click 72 384 # Start
eventually 5 ok_button_shows || fail "OK did not come up after Start"
click 208 384 # OK: the blink timer starts, and its tick fails on reading Label1
eventually 5 report_open || fail "no run-time error report came up after the blink tick"

# Dismissing the report: the next failing tick reports again.
first=$(report_window)
"$CLOSE_TOOL" "$first"
eventually 5 window_gone "$first" || fail "the report did not close"
eventually 5 report_open || fail "the next failing tick was not reported"

# Closing the window with the report open ends the program at once, with status 0.
close_app
echo "error report: ok"
