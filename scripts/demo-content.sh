#!/usr/bin/env bash
# Publishes the demo's day-to-day content on a demo database: the day's rates, the news line
# and the banner. Usage: scripts/demo-content.sh SERVER_BINARY DATABASE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=$1
db=$2
"$server" set-rates --db "$db" 42.35 49.1
"$server" set-news-line --db "$db" \
  '<b>Şubat kampanyası:</b> fren balatalarında %20 indirim &nbsp;•&nbsp; Saat 15:00’e kadar verilen siparişler aynı gün kargoda &nbsp;•&nbsp; <i>Yeni katalog Dosyalar sekmesinde</i>'
"$server" set-banner --db "$db" "$root/server/resources/demo-afis.gif"
