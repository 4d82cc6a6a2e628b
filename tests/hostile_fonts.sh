#!/usr/bin/env bash
# A user's font configuration (full hinting, the autohinter, subpixel order) reaches a
# painter that runs without the project's own, and changes the block it paints; the
# build's painter, under the project's configuration, paints the committed block anyway.
# Usage: hostile_fonts.sh WRITE-FORM1 PROJECT-FONTS-CONF COMMITTED-SHA256-FILE
set -uo pipefail
painter=${1:?path of velquora_write_form1}
fonts_conf=${2:?path of the project font configuration}
committed=$(head -n 1 "${3:?path of the committed hash}")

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

paint() { # OUTPUT [FONTCONFIG_FILE=...]
    local output=$1
    shift
    env -u FONTCONFIG_FILE -u FONTCONFIG_PATH -u FONTCONFIG_SYSROOT -u XDG_CONFIG_HOME HOME="$home" \
        QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$@" "$painter" "$output" || exit 1
    sha256sum <"$output" | cut -d' ' -f1
}

echo "committed:                                  $committed"
unpinned=$(paint "$home/unpinned") || exit 1
echo "without the project's configuration, painted $unpinned"
pinned=$(paint "$home/pinned" FONTCONFIG_FILE="$fonts_conf") || exit 1
echo "with the project's configuration, painted    $pinned"

status=0
# Otherwise the pinned run below would show nothing.
if [ "$unpinned" = "$committed" ]; then
    echo "FAIL: the user's font configuration did not reach a painter without the project's" >&2
    status=1
fi
if [ "$pinned" != "$committed" ]; then
    echo "FAIL: the user's font configuration reached the painter through $fonts_conf" >&2
    status=1
fi
exit $status
