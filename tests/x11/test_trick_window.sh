#!/usr/bin/env bash
# The real program in a real X display: the instructions, Start and the first card, OK
# with the answer swatch and the blinking message, Next and the following card, the
# window's icon, and closing the window.
source "$(dirname "$0")/lib.sh"

start_display
start_app

[ "$(client_size)" = "558x408" ] || fail "client area is $(client_size), not 558x408"
xprop -id "$WINDOW" _NET_WM_ICON | grep -q 'Icon (16 x 16)' || fail "the window carries no 16 x 16 icon"

expect_colour() { # SHOT X Y R,G,B TOLERANCE WHAT
    local seen
    seen=$(mean_colour "$1" "$2" "$3" 3 3)
    near "$seen" "$4" "$5" || fail "$6: saw $seen at $2,$3, expected about $4"
}

# Button row: Start at 8..137, OK at 144..273, IDEA BY at 424..553, all 368..401.
shot start
background=$(pixel start 300 384)
near "$(mean_colour start 150 372 117 25)" "$background" 2 || fail "OK shows before Start"
# The instructions fill Image1's box: the yellow example swatch and the dark title.
expect_colour start 494 227 255,255,0 40 "instructions' example swatch"
[ "$(dark_share start 60 20 190 35)" -gt 10 ] || fail "no INSTRUCTIONS title at the top"

click 72 384 # Start
shot started
! near "$(mean_colour started 150 372 117 25)" "$background" 2 || fail "OK did not come up after Start"
same_region start started 8 368 129 33 && fail "Start did not turn into Next"
near "$(mean_colour started 494 227 3 3)" 255,255,0 40 && fail "the instructions stayed after Start"
# Card 1 on view: the box of 9 in its answer colour, 0 in orange; the face beside it.
expect_colour started 34 207 0,0,198 40 "card 1's box of 9"
expect_colour started 34 21 255,132,0 50 "card 1's box of 0"
expect_colour started 456 264 248,248,114 50 "the face's yellow"
[ "$(dark_share started 336 136 177 57)" -eq 0 ] || fail "the message shows before OK"
near "$(mean_colour started 340 28 48 16)" "$background" 2 || fail "a swatch shows before OK"

click 208 384 # OK
shot ok
expect_colour ok 362 34 0,0,192 8 "card 1's answer swatch"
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
    shot next
    [ "$(dark_share next 336 136 177 57)" -eq 0 ] || fail "the message still shows after Next"
done
near "$(mean_colour next 340 28 48 16)" "$background" 2 || fail "the swatch still shows after Next"
expect_colour next 35 218 255,0,0 40 "card 2's box of 9"

click 208 384 # OK
shot ok2
expect_colour ok2 362 34 254,0,0 8 "card 2's answer swatch"

close_app
echo "real window: ok"
