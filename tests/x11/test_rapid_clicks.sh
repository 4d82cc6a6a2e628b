#!/usr/bin/env bash
# Two thousand rapid clicks on the buttons of the real window: every click arrives, the
# program stays alive and responsive, and its memory does not grow beyond a small bound.
source "$(dirname "$0")/lib.sh"

start_display
start_app

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status"; }

# Card K on view with its answer swatch: the box of 9, left of anything the credits
# cover, and the swatch above them are both in the card's answer colour. The five
# colours differ, so the pair tells the cards apart.
card_box_of_9=("" "34 207" "35 218" "35 218" "35 218" "35 218")
card_colour=("" 0,0,198 255,0,0 255,132,0 198,0,198 0,192,0)
swatch_colour=("" 0,0,192 254,0,0 254,128,0 192,0,192 0,192,0)
card_and_swatch() { # K
    local at
    read -r -a at <<<"${card_box_of_9[$1]}"
    shot now && near "$(mean_colour now "${at[0]}" "${at[1]}" 3 3)" "${card_colour[$1]}" 40 \
        && near "$(mean_colour now 362 34 3 3)" "${swatch_colour[$1]}" 8
}

click 72 384 # Start
eventually 5 ok_button_shows || fail "OK did not come up after Start"
# With the instructions gone, the strip between the widest card and the message
# (314..334 x 56..329) is bare client area; only the credits picture ever covers it.
shot card
before=$(rss_kib)

rapid() { # X Y: 167 clicks, 1 ms apart
    xdotool mousemove --sync $((ORIGIN_X + $1)) $((ORIGIN_Y + $2)) click --repeat 167 --delay 1 1
}
credits_shown() { shot now && ! same_region card now 314 56 21 274; }
credits_gone() { shot now && same_region card now 314 56 21 274; }

# Each round's Next clicks move the card on by 167 places round the ring of five, OK
# then shows the answer swatch of the card on view, and IDEA BY the credits. The credits
# timer hides the credits within its 5 s interval: a round waits for the last round's to
# go, so that the credits it sees are its own.
next_clicks=0
for round in 1 2 3 4; do
    rapid 72 384 # Next
    rapid 208 384 # OK
    next_clicks=$((next_clicks + 167))
    card=$((next_clicks % 5 + 1))
    eventually 10 card_and_swatch "$card" || fail "after $next_clicks Next clicks and OK, card $card is not on view with its swatch"
    eventually 12 credits_gone || fail "round $((round - 1))'s credits did not go"
    rapid 488 384 # IDEA BY
    eventually 5 credits_shown || fail "round $round's IDEA BY clicks brought up no credits"
done

# Still responsive. The credits picture lies over the message's box, so first see the
# credits gone (the credits timer hides them within its 5 s interval), then Next and OK,
# then the message's own dark text in its box, then that text gone at the next blink.
message_dark_share() { dark_share now 336 136 177 57; }
message_on() { credits_gone && [ "$(message_dark_share)" -gt 3 ]; }
message_off() { credits_gone && [ "$(message_dark_share)" -eq 0 ]; }
eventually 12 credits_gone || fail "the credits picture did not go after the rapid clicks"
click 72 384 # Next
click 208 384 # OK
card=$(((next_clicks + 1) % 5 + 1))
eventually 5 card_and_swatch "$card" || fail "Next and OK did not bring up card $card with its swatch"
eventually 5 message_on || fail "\"Can You Beleive ??\" did not come up after Next and OK"
eventually 3 message_off || fail "the message did not blink off at the next tick"
eventually 3 message_on || fail "the message did not blink on again"

after=$(rss_kib)
growth=$((after - before))
echo "resident memory: $before KiB before, $after KiB after 2004 clicks"
[ "$growth" -lt 8192 ] || fail "resident memory grew by $growth KiB"
close_app
echo "rapid clicks: ok"
