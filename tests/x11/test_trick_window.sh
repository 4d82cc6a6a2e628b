#!/usr/bin/env bash
# The real program in a real X display: the window, Start, OK with its blinking
# message, Next, and closing the window.
source "$(dirname "$0")/lib.sh"

start_display
start_app

[ "$(client_size)" = "558x408" ] || fail "client area is $(client_size), not 558x408"

# Button row: Start at 8..137, OK at 144..273, IDEA BY at 424..553, all 368..401.
shot start
background=$(pixel start 300 384)
near "$(mean_colour start 150 372 117 25)" "$background" 2 || fail "OK shows before Start"
[ "$(dark_share start 336 136 177 57)" -eq 0 ] || fail "the message shows before OK"

click 72 384 # Start
shot started
! near "$(mean_colour started 150 372 117 25)" "$background" 2 || fail "OK did not come up after Start"
same_region start started 8 368 129 33 && fail "Start did not turn into Next"

click 208 384 # OK
shown=
for _ in $(seq 30); do
    shot blink
    if [ "$(dark_share blink 336 136 177 57)" -gt 3 ]; then shown=yes; break; fi
    sleep 0.1
done
[ -n "$shown" ] || fail "\"Can You Beleive ??\" never showed after OK"
hidden=
for _ in $(seq 15); do
    shot blink
    if [ "$(dark_share blink 336 136 177 57)" -eq 0 ]; then hidden=yes; break; fi
    sleep 0.1
done
[ -n "$hidden" ] || fail "the message did not blink off"

click 72 384 # Next
for _ in 1 2 3; do
    sleep 0.4
    shot after_next
    [ "$(dark_share after_next 336 136 177 57)" -eq 0 ] || fail "the message still shows after Next"
done

close_app
echo "real window: ok"
