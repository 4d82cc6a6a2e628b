#!/usr/bin/env bash
# Personal settings that change how text is drawn reach a painter run without the
# project's environment, each changing the block it paints: a user's font configuration
# (full hinting, the autohinter, subpixel order) and Qt's scaling variables. Run the
# way the build runs it, the painter paints the committed block under all of them.
# Usage: hostile_settings.sh WRITE-FORM1 COMMITTED-SHA256-FILE BUILD'S-COMMAND-PREFIX...
set -uo pipefail
painter=${1:?path of velquora_write_form1}
committed=$(head -n 1 "${2:?path of the committed hash}")
shift 2
[ $# -gt 0 ] || { echo "usage: $0 WRITE-FORM1 COMMITTED-SHA256-FILE COMMAND-PREFIX..." >&2; exit 2; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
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

paint() { # NAME ENV-ARGUMENTS... [-- COMMAND-PREFIX...]
    local output=$home/$1 settings=() prefix=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift && prefix=("$@")
    env "${settings[@]}" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "${prefix[@]}" "$painter" "$output" \
        || exit 1
    sha256sum <"$output" | cut -d' ' -f1
}

status=0
echo "committed:                                   $committed"
# Each setting alone must change an unpinned painter's block: otherwise the last run
# would show nothing about it.
for setting in fonts scaling; do
    declare -n env_arguments="hostile_$setting"
    hash=$(paint "$setting" "${env_arguments[@]}") || exit 1
    echo "unpinned, under the user's $setting settings: $hash"
    if [ "$hash" = "$committed" ]; then
        echo "FAIL: the user's $setting settings did not reach an unpinned painter" >&2
        status=1
    fi
done
hash=$(paint pinned "${hostile_fonts[@]}" "${hostile_scaling[@]}" -- "$@") || exit 1
echo "as the build runs it, under both:            $hash"
if [ "$hash" != "$committed" ]; then
    echo "FAIL: the user's settings reached the painter as the build runs it" >&2
    status=1
fi
exit $status
