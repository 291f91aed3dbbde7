#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots: the login window and the main window after a
# demo dealer's sign-in, the dealer's windows and the representative's desk, on 1440 x 900 and
# on 1024 x 768, under a virtual X server (needs xvfb, xdotool and imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
out=$root/docs/screenshots
tmp=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$out"

"$bin/kaveltrim-server" init-demo --db "$tmp/demo.db" >/dev/null
"$bin/kaveltrim-server" serve --db "$tmp/demo.db" --port 0 >"$tmp/server.log" &
server=$!
for _ in $(seq 50); do grep -q "listening on" "$tmp/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$tmp/server.log" | head -1)

export KAVELTRIM_SERVER_HOST=127.0.0.1 KAVELTRIM_SERVER_PORT=$port
export KAVELTRIM_WEB_URL=http://127.0.0.1:$port/ KAVELTRIM_IP_URL=http://127.0.0.1:$port/ip.php
export KAVELTRIM_WORKSTATION_ID=KVDEMO-BAYI-0 KAVELTRIM_DATA_DIR=$tmp/veri LANG=tr_TR.UTF-8
# Signs in as the demo dealer, closes the opening adverts, then searches; wide on 1440 pixels,
# narrow on 1152 and 1024.
shoot() {
  local size=$1 first=$2 search=$3
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c "
    '$bin/kaveltrim-dornep' & sleep 2
    [ -n '$first' ] && import -window root '$out/giris.png'
    xdotool type demo; xdotool key Return; xdotool type 1234; xdotool key Return; sleep 3
    [ -n '$first' ] && import -window root '$out/ana-pencere.png'
    xdotool key Escape; sleep 1
    xdotool type 'fren balatasi on'; xdotool key Return; sleep 3
    import -window root '$out/$search'
    kill %1"
}
shoot 1440x900 1 stok-listesi-genis.png
shoot 1152x864 '' stok-listesi-dar.png
# A 1024 x 768 screen: the tabs take two rows and the whole window stays on the screen.
shoot 1024x768 '' stok-listesi-1024.png

# The basket errand on 1440 x 900: two items put into the basket (the first through the stock
# item window with the quantity 2), delivery, cargo type, company and a note chosen, "Gönder".
xvfb-run -a -s "-screen 0 1440x900x24" bash -c "
    '$bin/kaveltrim-dornep' & sleep 2
    xdotool type demo; xdotool key Return; xdotool type 1234; xdotool key Return; sleep 3
    xdotool key Escape; sleep 1
    xdotool type 'fren balatasi on'; xdotool key Return; sleep 3
    xdotool mousemove 250 275 click --repeat 2 --delay 80 1; sleep 2
    import -window root '$out/stok-ayrinti.png'
    xdotool type 2; xdotool key Return; sleep 1
    xdotool mousemove 250 335 click --repeat 2 --delay 80 1; sleep 1
    xdotool key Return; sleep 1
    xdotool mousemove 187 180 click 1; sleep 2
    xdotool mousemove 180 780 click 1; sleep 1
    xdotool mousemove 487 737 click 1; sleep 1
    xdotool key Down Down Return; sleep 1
    xdotool mousemove 850 770 click 1
    xdotool type 'Sabah teslim edilirse sevinirim.'; xdotool key Return
    xdotool type 'Teslim adresi: Merkez depo.'; sleep 1
    import -window root '$out/sepet.png'
    xdotool mousemove 1361 731 click 1; sleep 2
    import -window root '$out/siparis-onay.png'
    kill %1"

# The account's history on 1440 x 900: the previous orders and one order's detail, the order
# movements, the statement with its chart and an invoice, and the open balances.
xvfb-run -a -s "-screen 0 1440x900x24" bash -c "
    '$bin/kaveltrim-dornep' & sleep 2
    xdotool type demo; xdotool key Return; xdotool type 1234; xdotool key Return; sleep 3
    xdotool key Escape; sleep 1
    xdotool mousemove 293 180 click 1; sleep 2
    import -window root '$out/onceki-siparisler.png'
    xdotool mousemove 300 262 click --repeat 2 --delay 80 1; sleep 2
    import -window root '$out/siparis-ayrintisi.png'
    xdotool key Escape; sleep 1
    xdotool mousemove 300 262 click 3; sleep 1
    xdotool key Down Down Down Return; sleep 2
    import -window root '$out/siparis-hareketleri.png'
    xdotool key Escape; sleep 1
    xdotool mousemove 404 180 click 1; sleep 2
    import -window root '$out/cari-ekstre.png'
    xdotool mousemove 300 485 click --repeat 2 --delay 80 1; sleep 2
    import -window root '$out/evrak-ayrintisi.png'
    xdotool key Escape; sleep 1
    xdotool mousemove 920 180 click 1; sleep 3
    import -window root '$out/bakiyeler.png'
    kill %1"

# The representative's desk on 1440 x 900, right after TEMSILCI1's sign-in: the counters, every
# customer listed with the first one's card, and the date window of "Cari Özeti Göster".
xvfb-run -a -s "-screen 0 1440x900x24" bash -c "
    KAVELTRIM_WORKSTATION_ID=KVDEMO-TEMSILCI-1 '$bin/kaveltrim-dornep' & sleep 2
    xdotool type temsilci1; xdotool key Return; xdotool type 1111; xdotool key Return; sleep 3
    xdotool mousemove 134 84 click 1; sleep 2
    import -window root '$out/cari-secimi.png'
    xdotool mousemove 300 300 click 3; sleep 1
    xdotool key Down Return; sleep 1
    import -window root '$out/tarih-sec.png'
    xdotool key Escape; sleep 1
    kill %1"

# A 1024 x 768 screen, as a dealer: an order's detail, the statement, the basket with two
# items and a note, and the open balances; every amount and date reads whole and what does not
# fit is reached by scrolling sideways.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    '$bin/kaveltrim-dornep' & sleep 2
    xdotool type demo; xdotool key Return; xdotool type 1234; xdotool key Return; sleep 3
    xdotool key Escape; sleep 1
    xdotool mousemove 293 180 click 1; sleep 2
    xdotool mousemove 150 317 click --repeat 2 --delay 80 1; sleep 2
    import -window root '$out/siparis-ayrintisi-1024.png'
    xdotool key Escape; sleep 1
    xdotool mousemove 404 180 click 1; sleep 2
    import -window root '$out/cari-ekstre-1024.png'
    xdotool mousemove 73 180 click 1; sleep 1
    xdotool mousemove 200 133 click 1; xdotool type 'fren balatasi on'; xdotool key Return; sleep 3
    xdotool mousemove 250 346 click --repeat 2 --delay 80 1; sleep 2
    xdotool type 2; xdotool key Return; sleep 1
    xdotool mousemove 250 446 click --repeat 2 --delay 80 1; sleep 2
    xdotool key Return; sleep 1
    xdotool mousemove 187 180 click 1; sleep 2
    xdotool mousemove 700 610 click 1; xdotool type 'Sabah teslim edilirse sevinirim.'; sleep 1
    import -window root '$out/sepet-1024.png'
    xdotool mousemove 920 180 click 1; sleep 3
    import -window root '$out/bakiyeler-1024.png'
    kill %1"

# A 1024 x 768 screen, as a representative: the desk with every customer listed, then the stock
# list with the quantity columns (headed by nothing) and the price summary in view.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    KAVELTRIM_WORKSTATION_ID=KVDEMO-TEMSILCI-1 '$bin/kaveltrim-dornep' & sleep 2
    xdotool type temsilci1; xdotool key Return; xdotool type 1111; xdotool key Return; sleep 3
    xdotool mousemove 107 84 click 1; sleep 2
    import -window root '$out/cari-secimi-1024.png'
    xdotool mousemove 113 697 click 1; sleep 3
    xdotool key Escape; sleep 1
    xdotool mousemove 200 133 click 1; xdotool type 'fren balatasi on'; xdotool key Return; sleep 3
    import -window root '$out/stok-listesi-temsilci-1024.png'
    kill %1"

ls "$out"
