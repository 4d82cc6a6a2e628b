#!/usr/bin/env bash
# Personal settings reach a program run without the project's environment, and reach
# nothing the build or the tests run.
# - A user's font configuration (full hinting, the autohinter, subpixel order) and Qt's
#   scaling variables each change the block an unpinned painter paints; run the way the
#   build runs it, the painter paints the committed block under all of them.
# - A platform (QT_QPA_PLATFORM=xcb) or a platform theme (QT_QPA_PLATFORMTHEME=gtk3, which
#   starts GTK), with and without a display: an unpinned painter loads its plug-in; the
#   painter as the build runs it, the build's listing of the tests and a test as ctest
#   runs it load only the offscreen platform, and succeed.
# Usage: hostile_settings.sh WRITE-FORM1 COMMITTED-SHA256-FILE TEST-PROGRAM PINNED-RUNNER
source "$(dirname "$0")/x11/display.sh"
painter=${1:?path of velquora_write_form1}
committed=$(head -n 1 "${2:?path of the committed hash}")
tests=${3:?path of velquora_tests}
pinned=${4:?path of velquora_pinned}

start_display
X_SERVER=$DISPLAY
unset DISPLAY

status=0
problem() {
    echo "FAIL: $*" >&2
    status=1
}

# run NAME ENV-ARGUMENTS... -- COMMAND...: runs the command from an environment with no
# platform of its own plus the arguments, keeping what it printed and, through the
# dynamic loader, which files it loaded (in $WORK/NAME).
run() {
    local name=$1 settings=()
    shift
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    mkdir -p "$WORK/$name"
    env -u QT_QPA_PLATFORM "${settings[@]}" LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/$name/loaded" \
        ASAN_OPTIONS=detect_leaks=0 "$@" >"$WORK/$name/printed" 2>&1
}
# (grep reads the files itself: behind a pipe, its early exit could fail the pipeline.)
loaded() { # NAME LIBRARY
    grep -qs "file=[^ ]*/$2 " "$WORK/$1"/loaded.*
}
printed() { # NAME
    sed 's/^/    /' "$WORK/$1/printed" >&2
}
block_hash() { # NAME
    sha256sum <"$WORK/$1/block" | cut -d' ' -f1
}

home=$WORK/home
mkdir -p "$home/.config/fontconfig"
cat >"$home/.config/fontconfig/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdlight</const></edit>
  </match>
</fontconfig>
CONF
hostile_fonts=(-u FONTCONFIG_FILE -u FONTCONFIG_PATH -u FONTCONFIG_SYSROOT -u XDG_CONFIG_HOME HOME="$home")
hostile_scaling=(QT_SCALE_FACTOR=2 QT_FONT_DPI=144)

echo "committed:                                   $committed"
# Each setting alone must change an unpinned painter's block: otherwise the last run
# would show nothing about it.
for setting in fonts scaling; do
    declare -n env_arguments="hostile_$setting"
    run "$setting" "${env_arguments[@]}" QT_QPA_PLATFORM=offscreen -- "$painter" "$WORK/$setting/block" \
        || { printed "$setting"; problem "the painter failed under the user's $setting settings"; continue; }
    hash=$(block_hash "$setting")
    echo "unpinned, under the user's $setting settings: $hash"
    [ "$hash" != "$committed" ] || problem "the user's $setting settings did not reach an unpinned painter"
done
if run pinned "${hostile_fonts[@]}" "${hostile_scaling[@]}" -- "$pinned" "$painter" "$WORK/pinned/block"; then
    hash=$(block_hash pinned)
    echo "as the build runs it, under both:            $hash"
    [ "$hash" = "$committed" ] || problem "the user's settings reached the painter as the build runs it"
else
    printed pinned
    problem "the painter failed as the build runs it, under the user's font and scaling settings"
fi

# Tests a painting one, with text, in widgets and in a picture.
one_test=FormWindow.MessageIsPaintedOnlyWhileVisible:InstructionsPlayback.OkBoxesAtFrameSize
for entry in "QT_QPA_PLATFORM=xcb libqxcb.so" "QT_QPA_PLATFORMTHEME=gtk3 libqgtk3.so"; do
    read -r setting plugin <<<"$entry"
    for display in "" "$X_SERVER"; do
        if [ -n "$display" ]; then
            where=(DISPLAY="$display")
            said="$setting with a display"
        else
            where=()
            said="$setting without a display"
        fi
        name=${said// /-}
        status_before=$status
        # The setting reaches a program that does not pin its environment: otherwise the
        # runs below would show nothing about it.
        # (It may fail, or abort: the shell's word on that is not wanted here.)
        (run "$name-unpinned" "${where[@]}" "$setting" -- "$painter" "$WORK/$name-unpinned/block") 2>/dev/null || true
        loaded "$name-unpinned" "$plugin" || { printed "$name-unpinned"; problem "$said: an unpinned painter did not load $plugin"; }

        if run "$name-painter" "${where[@]}" "$setting" -- "$pinned" "$painter" "$WORK/$name-painter/block"; then
            [ "$(block_hash "$name-painter")" = "$committed" ] || problem "$said: the build's painter painted another block"
        else
            printed "$name-painter"
            problem "$said: the painter failed as the build runs it"
        fi
        # The build lists the tests by running the test program as it is.
        if run "$name-listed" "${where[@]}" "$setting" -- "$tests" --gtest_list_tests; then
            grep -q '^  [A-Za-z]' "$WORK/$name-listed/printed" || problem "$said: the build's listing named no test"
        else
            printed "$name-listed"
            problem "$said: the build could not list the tests"
        fi
        run "$name-test" "${where[@]}" "$setting" -- "$tests" --gtest_filter="$one_test" \
            || { printed "$name-test"; problem "$said: a test as ctest runs it failed"; }
        for run_name in painter listed test; do
            loaded "$name-$run_name" libqoffscreen.so || problem "$said: the $run_name run did not load the offscreen platform"
            ! loaded "$name-$run_name" "$plugin" || problem "$said: the $run_name run loaded $plugin"
        done
        [ "$status" != "$status_before" ] \
            || echo "under $said: the build's painter, its listing of the tests and a test load only the offscreen platform"
    done
done
exit $status
