#!/usr/bin/env bash
# Two thousand rapid clicks on the buttons of the real window: the program stays alive
# and responsive, and its memory does not grow beyond a small bound.
source "$(dirname "$0")/lib.sh"

start_display
start_app

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status"; }

click 72 384 # Start
eventually 5 ok_button_shows || fail "OK did not come up after Start"
# With the instructions gone, the strip between the widest card and the message
# (314..334 x 56..329) is bare client area; only the credits picture ever covers it.
shot card
before=$(rss_kib)

for round in 1 2 3 4; do
    for at in "72 384" "208 384" "488 384"; do # Next, OK, IDEA BY
        set -- $at
        xdotool mousemove --sync $((ORIGIN_X + $1)) $((ORIGIN_Y + $2)) click --repeat 167 --delay 1 1
    done
done

# Still responsive. The credits picture lies over the message's box, so first see the
# credits gone (the credits timer hides them within its 5 s interval), then Next and OK,
# then the message's own dark text in its box, then that text gone at the next blink.
credits_gone() { shot now && same_region card now 314 56 21 274; }
message_dark_share() { dark_share now 336 136 177 57; }
message_on() { credits_gone && [ "$(message_dark_share)" -gt 3 ]; }
message_off() { credits_gone && [ "$(message_dark_share)" -eq 0 ]; }
eventually 12 credits_gone || fail "the credits picture did not go after the rapid clicks"
click 72 384 # Next
click 208 384 # OK
eventually 5 message_on || fail "\"Can You Beleive ??\" did not come up after Next and OK"
eventually 3 message_off || fail "the message did not blink off at the next tick"
eventually 3 message_on || fail "the message did not blink on again"

after=$(rss_kib)
growth=$((after - before))
echo "resident memory: $before KiB before, $after KiB after 2004 clicks"
[ "$growth" -lt 8192 ] || fail "resident memory grew by $growth KiB"
close_app
echo "rapid clicks: ok"
