#!/usr/bin/env bash
# Renders the first page of each desk report of a fresh demo server into
# docs/screenshots/report-<name>.png (pdftoppm at 60 dpi), as the representative TEMSILCI1 asks
# for them. Needs a Release build in build/ (or KV_BUILD_DIR), curl and poppler-utils.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
server=$build/bin/kaveltrim-server
[[ -x $server ]] || server=$build/kaveltrim-server
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" init-demo --db "$work/demo.db" --items 2000 >/dev/null
"$server" serve --db "$work/demo.db" --port 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" && break; sleep 0.1; done
port=$(sed -nE 's/.*:([0-9]+)$/\1/p' "$work/out")
url=http://127.0.0.1:$port

token=$(curl -sf -X POST "$url/datasnap/session" \
  -d '{"workstation":"KVDEMO-TEMSILCI-1","user":"TEMSILCI1","password":"1111"}' |
  sed -E 's/.*"token":"([0-9a-f]+)".*/\1/')

# Day numbers since 30.12.1899: 31.12.2025 is 46022, 01.01.2025 is 45658; today's for the
# summary, whose open order lines are those of the demo's orders.
today=$(($(date +%s) / 86400 + 25569))
report() {  # name raporno carino saticiadi tarih1 tarih2
  curl -sf -X POST "$url/datasnap/call/TServerMethods1.RaporGetir" \
    -H "Authorization: Bearer $token" \
    -d "{\"params\":[$2,$2,0,$3,\"$4\",$5,$6]}" |
    sed -E 's/.*"result":"([^"]*)".*/\1/' | base64 -d >"$work/$1.pdf"
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/$1.pdf" "$root/docs/screenshots/report-$1"
  echo "docs/screenshots/report-$1.png"
}
report cari-ozeti 6 1001 "Mehmet Yıldırım" "$today" "$today"
report alacak-vadeleri 6 0 "." 46022 46022
report alis-satis-tablosu 7 1001 "Mehmet Yıldırım" 45658 46022
