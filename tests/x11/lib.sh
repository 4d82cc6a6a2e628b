# Helpers for driving the real program in a real X display (Xvfb).
# Positions are in the window's client pixels; colours as "r,g,b".
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
export QT_QPA_PLATFORM=xcb

APP=${1:?path of the program}
CLOSE_TOOL=${2:?path of velquora_close_window}
# The program whose Form1 has no control named Label1, whose blink tick fails (velquora_without_label).
WITHOUT_LABEL=${3:-}

start_app() {
    "$APP" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    eventually 30 find_window || fail "no window titled 'Velquora - Orbenski' appeared"
    read -r ORIGIN_X ORIGIN_Y < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    # The first frame is flushed whole: once the bare client area between the buttons
    # is painted, so is everything else.
    eventually 10 first_frame_painted || fail "the window's first frame was never painted"
}

find_window() {
    WINDOW=$(xdotool search --onlyvisible --name '^Velquora - Orbenski$' 2>/dev/null | head -n 1 || true)
    [ -n "$WINDOW" ]
}

first_frame_painted() {
    shot first && [ "$(pixel first 300 384)" != "0,0,0" ]
}

client_size() {
    xwininfo -id "$WINDOW" | awk '/^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w "x" h}'
}

# Checks after a click wait for its effect (eventually), never for a fixed time.
click() {
    xdotool mousemove --sync $((ORIGIN_X + $1)) $((ORIGIN_Y + $2)) click 1
}

shot() {
    import -window root -crop 558x408+"$ORIGIN_X"+"$ORIGIN_Y" +repage "$WORK/$1.png"
}

# pixel SHOT X Y -> r,g,b
pixel() {
    convert "$WORK/$1.png" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:-
}

# dark_share SHOT X Y W H -> percentage of pixels darker than mid grey
dark_share() {
    convert "$WORK/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 50% -format '%[fx:int(100*(1-mean)+0.5)]' info:-
}

# mean_colour SHOT X Y W H -> r,g,b averaged over the rectangle
mean_colour() {
    convert "$WORK/$1.png" -crop "$4x$5+$2+$3" +repage -scale 1x1! -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:-
}

# near R,G,B R,G,B TOLERANCE
near() {
    local IFS=,
    read -r r1 g1 b1 <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    local t=$3
    [ $((r1 > r2 ? r1 - r2 : r2 - r1)) -le "$t" ] && [ $((g1 > g2 ? g1 - g2 : g2 - g1)) -le "$t" ] && [ $((b1 > b2 ? b1 - b2 : b2 - b1)) -le "$t" ]
}

same_region() {
    [ "$(convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage -format '%#' info:-)" = \
      "$(convert "$WORK/$2.png" -crop "$5x$6+$3+$4" +repage -format '%#' info:-)" ]
}

# Closes the window as a window manager would; the program must end at once, with
# status 0.
close_app() {
    "$CLOSE_TOOL" "$WINDOW"
    eventually 3 app_ended || fail "the program did not end within 3 s of its window being closed"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "the program ended with status $status when its window was closed"
}

app_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }

# Like same_region, allowing the small differences of smoothly scaled pictures that are
# repainted in part rather than whole.
similar_region() {
    local a b
    a="$WORK/cmp_a.png"
    b="$WORK/cmp_b.png"
    convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage "$a"
    convert "$WORK/$2.png" -crop "$5x$6+$3+$4" +repage "$b"
    [ "$(compare -metric AE -fuzz 12% "$a" "$b" null: 2>&1)" = "0" ]
}

# The OK button (144..273 x 368..401) stands out from the bare client area once shown.
ok_button_shows() {
    shot ok && ! near "$(mean_colour ok 150 372 117 25)" "$(pixel ok 300 384)" 2
}

# holds SECONDS COMMAND...: the command succeeds at every try, tried back to back, through
# a stretch of SECONDS in which no two tries came more than 0.4 s apart, so that nothing
# lasting a blink (0.5 s) slipped between two of them. A longer pause (a loaded machine)
# starts the stretch again; no such stretch within 4 x SECONDS fails.
holds() {
    local now=${EPOCHREALTIME/./}
    local need=$(($1 * 1000000)) give_up=$((now + 4 * $1 * 1000000)) stretch=$now last=$now
    shift
    while :; do
        "$@" || return 1
        now=${EPOCHREALTIME/./}
        [ $((now - last)) -le 400000 ] || stretch=$now
        last=$now
        [ $((now - stretch)) -lt "$need" ] || return 0
        if [ "$now" -ge "$give_up" ]; then
            echo "tries never came close enough together to watch for a blink" >&2
            return 1
        fi
    done
}

