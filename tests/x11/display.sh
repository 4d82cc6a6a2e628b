# Helpers for tests that need an X server of their own (Xvfb), run in an environment of
# their own.

set -euo pipefail

# The platform the tests run against is theirs alone: nothing the caller exported (another
# platform or a Wayland session, scaling, a style, a theme picked for a desktop, input
# methods, plug-in folders, a locale) reaches the programs or the tools.
for variable in $(compgen -e); do
    case $variable in
    QT_* | QML_* | WAYLAND_* | XDG_SESSION_* | XDG_CURRENT_DESKTOP | DESKTOP_SESSION | KDE_* | GNOME_* | GTK_* | GDK_* \
        | XMODIFIERS | XAUTHORITY | DISPLAY | LANGUAGE | LC_*) unset "$variable" ;;
    esac
done
export LANG=C.UTF-8 LC_ALL=C.UTF-8

WORK=$(mktemp -d)
APP_PID=
XVFB_PID=

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_display() {
    # Xvfb picks a free display itself and tells us which, so tests never collide.
    local number_file="$WORK/display"
    : >"$number_file"
    # A black root: a window not yet painted shows black, which no painted frame has at
    # the bare spots the tests look at. No reset when the last client leaves: a desktop's
    # server always has other clients, and a program starting during a reset cannot
    # connect.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp -noreset 3>"$number_file" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    display_answers() {
        [ -s "$number_file" ] && export DISPLAY=":$(tr -d '[:space:]' <"$number_file")" && xdpyinfo >/dev/null 2>&1
    }
    eventually 20 display_answers || fail "Xvfb did not start"
}

# eventually SECONDS COMMAND...: retries the command every 0.1 s until it succeeds, for
# at most SECONDS, so that checks wait for the window to repaint instead of guessing how
# long that takes.
eventually() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
