#!/usr/bin/env bash
# The real program in a real X display: the instructions, Start and the first card, OK
# with the answer swatch and the blinking message, Next and the following card, the
# window's icon, and closing the window.
source "$(dirname "$0")/lib.sh"

start_display
start_app

[ "$(client_size)" = "558x408" ] || fail "client area is $(client_size), not 558x408"
grep -q 'Icon (16 x 16)' <<<"$(xprop -id "$WINDOW" _NET_WM_ICON)" || fail "the window carries no 16 x 16 icon"

colour_near() { # SHOT X Y R,G,B TOLERANCE
    near "$(mean_colour "$1" "$2" "$3" 3 3)" "$4" "$5"
}
message_shown() { shot now && [ "$(dark_share now 336 136 177 57)" -gt 3 ]; }
message_hidden() { shot now && [ "$(dark_share now 336 136 177 57)" -eq 0 ]; }
swatch_shows() { shot now && colour_near now 362 34 "$1" 8; }

# Button row: Start at 8..137, OK at 144..273, IDEA BY at 424..553, all 368..401.
shot start
background=$(pixel start 300 384)
ok_button_hidden() { near "$(mean_colour "$1" 150 372 117 25)" "$background" 2; }
ok_button_hidden start || fail "OK shows before Start"
# The instructions fill Image1's box: the yellow example swatch and the dark title.
colour_near start 494 227 255,255,0 40 || fail "no example swatch in the instructions"
[ "$(dark_share start 60 20 190 35)" -gt 10 ] || fail "no INSTRUCTIONS title at the top"

click 72 384 # Start
started() { shot started && ! ok_button_hidden started; }
eventually 5 started || fail "OK did not come up after Start"
same_region start started 8 368 129 33 && fail "Start did not turn into Next"
colour_near started 494 227 255,255,0 40 && fail "the instructions stayed after Start"
# Card 1 on view: the box of 9 in its answer colour, 0 in orange; the face beside it.
colour_near started 34 207 0,0,198 40 || fail "card 1's box of 9 is not blue"
colour_near started 34 21 255,132,0 50 || fail "card 1's box of 0 is not orange"
colour_near started 456 264 248,248,114 50 || fail "no yellow face beside the card"
[ "$(dark_share started 336 136 177 57)" -eq 0 ] || fail "the message shows before OK"
near "$(mean_colour started 340 28 48 16)" "$background" 2 || fail "a swatch shows before OK"

click 208 384 # OK
eventually 5 swatch_shows 0,0,192 || fail "OK did not show card 1's blue answer swatch"
eventually 5 message_shown || fail "\"Can You Beleive ??\" never showed after OK"
eventually 3 message_hidden || fail "the message did not blink off"

click 72 384 # Next
card2() { shot next && colour_near next 35 218 255,0,0 40; }
eventually 5 card2 || fail "Next did not deal card 2 with its box of 9 in red"
# Over four blink periods the message never comes back.
holds 2 message_hidden || fail "the message was not seen to stay hidden after Next"
near "$(mean_colour now 340 28 48 16)" "$background" 2 || fail "the swatch still shows after Next"

click 208 384 # OK
eventually 5 swatch_shows 254,0,0 || fail "OK did not show card 2's red answer swatch"

close_app
echo "real window: ok"
