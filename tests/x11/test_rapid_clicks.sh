#!/usr/bin/env bash
# Two thousand rapid clicks on the buttons of the real window: the program stays alive
# and responsive, and its memory does not grow beyond a small bound.
source "$(dirname "$0")/lib.sh"

start_display
start_app

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status"; }

click 72 384 # Start
sleep 0.5
before=$(rss_kib)

for round in 1 2 3 4; do
    for at in "72 384" "208 384" "488 384"; do # Next, OK, IDEA BY
        set -- $at
        xdotool mousemove --sync $((ORIGIN_X + $1)) $((ORIGIN_Y + $2)) click --repeat 167 --delay 1 1
    done
done
sleep 1
kill -0 "$APP_PID" 2>/dev/null || fail "the program died under rapid clicks"
after=$(rss_kib)
growth=$((after - before))
echo "resident memory: $before KiB before, $after KiB after 2004 clicks"
[ "$growth" -lt 8192 ] || fail "resident memory grew by $growth KiB"

# Still responsive: once the credits timer has hidden the credits, Next, then OK, and
# the message comes up.
sleep 5.5
click 72 384
click 208 384
for _ in $(seq 30); do
    shot check
    [ "$(dark_share check 336 136 177 57)" -gt 3 ] && { close_app; echo "rapid clicks: ok"; exit 0; }
    sleep 0.1
done
fail "the window no longer answers clicks"
