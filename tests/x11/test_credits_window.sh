#!/usr/bin/env bash
# IDEA BY in the real window, before Start and on a card: the credits picture lies over
# the middle of the window (1680..7350 x 840..4935 twips), leaves the buttons alone, and
# the credits timer's next tick hides it.
source "$(dirname "$0")/lib.sh"

start_display
start_app

# Credits box in pixels: 112..490 across, 56..329 down.
check_credits() { # SHOT-BEFORE
    click 488 384 # IDEA BY
    credits_shown() { shot credits && ! same_region "$1" credits 112 56 378 273; }
    eventually 5 credits_shown "$1" || fail "IDEA BY showed no credits picture"
    same_region "$1" credits 0 331 558 36 || fail "the credits picture reached below its box"
    # Outside its box nothing changed: left of it, and right of it.
    similar_region "$1" credits 0 0 110 330 || fail "something changed left of the credits"
    similar_region "$1" credits 492 0 66 330 || fail "something changed right of the credits"
    # The bright title of the credits card is copper: red over green over blue.
    local IFS=,
    read -r r g b <<<"$(mean_colour credits 160 60 280 26)"
    [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] || fail "no copper title at the top of the credits ($r,$g,$b)"
    unset IFS
    credits_gone() { shot after && similar_region "$1" after 112 56 378 273; }
    eventually 8 credits_gone "$1" || fail "the credits picture was still shown 8 s after IDEA BY"
}

shot start
check_credits start
click 72 384 # Start
# The card shot is the reference for what the credits cover: take it once Start has
# taken effect (OK shows, the instructions' yellow example swatch is gone).
card_on_view() { ok_button_shows && shot card && ! near "$(mean_colour card 493 226 3 3)" 255,255,0 40; }
eventually 5 card_on_view || fail "Start did not bring up the first card"
check_credits card

close_app
echo "credits: ok"
