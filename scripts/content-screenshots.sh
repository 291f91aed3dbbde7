#!/usr/bin/env bash
# Takes the screenshots of the published content in docs/screenshots: the opening adverts,
# the main window with banner, news line and count badges, the announcements and files tabs
# and the mail window, as the demo dealer sees them on 1440 x 900 (needs xvfb, xdotool and
# imagemagick; the Release build in build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
out=$root/docs/screenshots
tmp=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$out"

"$bin/kaveltrim-server" init-demo --db "$tmp/demo.db" >/dev/null
"$root/scripts/demo-content.sh" "$bin/kaveltrim-server" "$tmp/demo.db"
"$bin/kaveltrim-server" serve --db "$tmp/demo.db" --port 0 >"$tmp/server.log" &
server=$!
for _ in $(seq 50); do grep -q "listening on" "$tmp/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$tmp/server.log" | head -1)

export KAVELTRIM_SERVER_HOST=127.0.0.1 KAVELTRIM_SERVER_PORT=$port
export KAVELTRIM_WEB_URL=http://127.0.0.1:$port/ KAVELTRIM_IP_URL=http://127.0.0.1:$port/ip.php
export KAVELTRIM_WORKSTATION_ID=KVDEMO-BAYI-0 KAVELTRIM_DATA_DIR=$tmp/veri LANG=tr_TR.UTF-8
export KAVELTRIM_DESKTOP_DIR=$tmp/masaustu
mkdir -p "$tmp/masaustu"
xvfb-run -a -s "-screen 0 1440x900x24" bash -c "
    '$bin/kaveltrim-dornep' & sleep 2
    xdotool type demo; xdotool key Return; xdotool type 1234; xdotool key Return; sleep 4
    import -window root '$out/acilis-reklami.png'
    xdotool key Right; sleep 1
    import -window root '$out/acilis-reklami-2.png'
    xdotool key Escape; sleep 1
    import -window root '$out/ana-pencere-icerik.png'
    xdotool mousemove 735 180 click 1; sleep 2
    import -window root '$out/duyurular.png'
    xdotool mousemove 955 180 click 1; sleep 2
    import -window root '$out/dosyalar.png'
    xdotool mousemove 1378 58 click 1; sleep 1
    xdotool key Down Return; sleep 1
    export LC_ALL=C.UTF-8
    xdotool type 'Fren balatası siparişi hakkında'; xdotool key Tab
    xdotool type 'Merhaba,'; xdotool key Return
    xdotool type 'geçen hafta verdiğimiz siparişin teslim tarihini öğrenebilir miyiz?'; sleep 1
    import -window root '$out/mail-gonder.png'
    kill %1"
