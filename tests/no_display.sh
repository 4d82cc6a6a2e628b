#!/usr/bin/env bash
# Where Qt can start a platform the program runs; where none starts it says why in one
# line and ends with status 1. One row per way of starting it. Each run gets only the
# environment its row names, so nothing exported by the caller changes the outcome.
# Usage: no_display.sh PROGRAM CLOSE-TOOL
source "$(dirname "$0")/x11/lib.sh"

start_display
X_SERVER=$DISPLAY
# A display number with no server: neither its socket nor its lock file exists.
number=1999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
NO_SERVER=":$number"
mkdir -m 700 "$WORK/runtime" "$WORK/home"

said() { printf 'Velquora: no display could be opened (%s).' "$1"; }
# Qt's own warning when X cannot be reached, naming the display (empty when none is named).
no_connection() { printf 'qt.qpa.xcb: could not connect to display %s' "$1"; }

# row NAME EXPECTED OUTPUT [VARIABLE=VALUE...] [-- ARGUMENT...]
# EXPECTED is what the run must show:
#   shows  its window appears on the Xvfb display, and closing it ends the program with
#          status 0;
#   runs   it paints its window (offscreen, so X cannot see it) and is still running
#          when stopped;
#   N      it ends by itself with status N (134: Qt's own abort).
# OUTPUT is everything the run prints, exactly, apart from the painting trace.
status=0
rows=0
row() {
    local name=$1 expected=$2 output=$3
    shift 3
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        variables+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    # A log of its own: the program's shell may create it only after the first check
    # looks, and that check must not find an earlier row's lines there.
    rows=$((rows + 1))
    local log="$WORK/row-$rows.log"
    # Rows that end in Qt's abort leave no core file behind.
    ulimit -c 0
    # The painting trace tells that the window painted: Qt paints only from its event
    # loop, so a flush shows the program got there and drew its window. With no session
    # bus named, libdbus would try to start one for the X display.
    env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: \
        ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        QT_LOGGING_RULES='qt.widgets.painting=true' "${variables[@]}" "$APP" "$@" >"$log" 2>&1 &
    APP_PID=$!
    PROBLEM=
    run_ends "$expected" "$log"
    if [ -n "$APP_PID" ]; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
        APP_PID=
    fi
    local printed
    printed=$(grep -v '^qt\.widgets\.painting: ' "$log" || true)
    if [ -z "$PROBLEM" ] && [ -n "${output_is_pattern-}" ]; then
        [[ $printed == $output ]] || PROBLEM="printed [$printed], expected a match for [$output]"
    elif [ -z "$PROBLEM" ] && [ "$printed" != "$output" ]; then
        PROBLEM="printed [$printed], expected [$output]"
    fi
    if [ -n "$PROBLEM" ]; then
        echo "FAIL $name: $PROBLEM"
        echo "---- what it printed:"
        cat "$log"
        echo "----"
        status=1
    else
        echo "ok   $name"
    fi
}

# row_like: as row, but OUTPUT is a pattern (as for [[ == ]], where * spans lines too), for
# runs that print lines whose text depends on the machine, such as the plug-in loader's.
row_like() {
    local output_is_pattern=1
    row "$@"
}

# run_ends EXPECTED LOG: waits for the run to show what is expected and ends it; sets
# PROBLEM to what went wrong instead, if anything.
run_ends() {
    local expected=$1 log=$2 code=0
    case $expected in
    shows)
        eventually 30 window_or_end || true
        if [ -z "$WINDOW" ]; then
            app_ended || { PROBLEM="no window appeared within 30 s"; return; }
            wait "$APP_PID" || code=$?
            APP_PID=
            PROBLEM="no window appeared; ended with status $code"
            return
        fi
        "$CLOSE_TOOL" "$WINDOW"
        eventually 5 app_ended || { PROBLEM="still running 5 s after its window was closed"; return; }
        wait "$APP_PID" || code=$?
        APP_PID=
        [ "$code" -eq 0 ] || PROBLEM="ended with status $code when its window was closed"
        ;;
    runs)
        eventually 30 painted_or_ended "$log" || true
        if app_ended; then
            wait "$APP_PID" || code=$?
            APP_PID=
            PROBLEM="ended by itself with status $code"
            return
        fi
        painted "$log" || { PROBLEM="running, but never painted its window"; return; }
        kill -TERM "$APP_PID"
        wait "$APP_PID" || code=$?
        APP_PID=
        # 143: ended by that signal, so it was still running when it came.
        [ "$code" -eq 143 ] || PROBLEM="ended with status $code, not by the signal that stopped it"
        ;;
    *)
        # Quietly: the shell reports an abort when it notices, and some rows expect one.
        eventually 30 app_ended 2>/dev/null || { PROBLEM="still running after 30 s"; return; }
        wait "$APP_PID" 2>/dev/null || code=$?
        APP_PID=
        [ "$code" -eq "$expected" ] || PROBLEM="ended with status $code, expected $expected"
        ;;
    esac
}

window_or_end() { find_window || app_ended; }
painted() { grep -qs '^qt\.widgets\.painting: Flushing' "$1"; }
painted_or_ended() { painted "$1" || app_ended; }

row "DISPLAY unset" 1 "$(said "DISPLAY is not set")"
row "no server at DISPLAY" 1 "$(said "DISPLAY is $NO_SERVER")" DISPLAY="$NO_SERVER"
row "no server at -display" 1 "$(said "-display is $NO_SERVER")" -- -display "$NO_SERVER"
row "DISPLAY names the server" shows "" DISPLAY="$X_SERVER"
row "-display names the server, DISPLAY unset" shows "" -- -display "$X_SERVER"
row "-display names the server, DISPLAY has none" shows "" DISPLAY="$NO_SERVER" -- -display "$X_SERVER"
row "-platform offscreen, DISPLAY unset" runs "" -- -platform offscreen
row "-platform offscreen, DISPLAY has no server" runs "" DISPLAY="$NO_SERVER" -- -platform offscreen
row "QT_QPA_PLATFORM=offscreen" runs "" QT_QPA_PLATFORM=offscreen
row "QT_QPA_PLATFORM=xcb;wayland" shows "" DISPLAY="$X_SERVER" "QT_QPA_PLATFORM=xcb;wayland"
# Qt's warning about the first platform, held back while Qt tried the next, is passed on.
row "QT_QPA_PLATFORM=wayland;xcb" shows 'qt.qpa.plugin: Could not find the Qt platform plugin "wayland" in ""' \
    DISPLAY="$X_SERVER" "QT_QPA_PLATFORM=wayland;xcb"
row "QT_QPA_PLATFORM=wayland;xcb, no server" 1 "$(said "no platform \"wayland\" is installed; DISPLAY is $NO_SERVER")" \
    DISPLAY="$NO_SERVER" "QT_QPA_PLATFORM=wayland;xcb"
# No wayland platform is installed here (not among the build's packages): Qt tries it
# for the session, then X11.
row "Wayland session, DISPLAY unset" 1 "$(said "no platform \"wayland\" is installed; DISPLAY is not set")" \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0
row "unknown -platform" 1 "$(said "no platform \"nosuchplatform\" is installed")" -- -platform nosuchplatform
row "unknown QT_QPA_PLATFORM" 1 "$(said "no platform \"nosuchplatform\" is installed")" DISPLAY="$X_SERVER" \
    QT_QPA_PLATFORM=nosuchplatform
# What Qt said that our line does not say is passed on before it: a warning given before
# the platforms failed, and the plug-in loader's reasons, where our line stands for the
# xcb warning and Qt's verdict that follow the loading of xcb.
rounding='Unknown scale factor rounding policy: nosuch. Supported values are: Round, Ceil, Floor, RoundPreferFloor, PassThrough.'
row "unknown rounding policy, DISPLAY unset" 1 "$rounding
$(said "DISPLAY is not set")" QT_SCALE_FACTOR_ROUNDING_POLICY=nosuch
row_like "QT_DEBUG_PLUGINS, DISPLAY unset" 1 \
    '*qt.core.plugin.factoryloader: looking at "*/libqxcb.so"*qt.core.library: "*/libqxcb.so" loaded library'$'\n'"$(said "DISPLAY is not set")" \
    QT_DEBUG_PLUGINS=1
# The warning QT_FATAL_WARNINGS made fatal is printed, then our line; the second such
# warning when asked to be, the first (wayland's) being one our line stands for.
row "QT_FATAL_WARNINGS, DISPLAY unset" 1 "$(no_connection "")
$(said "DISPLAY is not set")" QT_FATAL_WARNINGS=1
row "QT_FATAL_WARNINGS=2, QT_QPA_PLATFORM=wayland;xcb, no server" 1 "$(no_connection "$NO_SERVER")
$(said "no platform \"wayland\" is installed; DISPLAY is $NO_SERVER")" \
    DISPLAY="$NO_SERVER" "QT_QPA_PLATFORM=wayland;xcb" QT_FATAL_WARNINGS=2
# A fatal that is not about the platform is Qt's alone: its text after all that was held,
# and Qt's abort; whether before a platform starts or after.
row "QT_FATAL_WARNINGS, unknown rounding policy" 134 "$rounding" DISPLAY="$X_SERVER" QT_FATAL_WARNINGS=1 \
    QT_SCALE_FACTOR_ROUNDING_POLICY=nosuch
row "QT_FATAL_WARNINGS=2, QT_QPA_PLATFORM=wayland;xcb, unknown -style" 134 \
    'qt.qpa.plugin: Could not find the Qt platform plugin "wayland" in ""'$'\n'"QApplication: invalid style override 'nosuch' passed, ignoring it."$'\n\t'"Available styles: Windows, Fusion" \
    DISPLAY="$X_SERVER" "QT_QPA_PLATFORM=wayland;xcb" QT_FATAL_WARNINGS=2 -- -style nosuch
# A platform's own abort while it starts is a platform failure, named with Qt's text.
row "offscreen's configuration missing" 1 \
    "$(said "the platform \"offscreen\" could not start: Could not find platform config file $WORK/none.json")" \
    "QT_QPA_PLATFORM=offscreen:configfile=$WORK/none.json"
exit $status
