#!/usr/bin/env bash
# Checks that includes run down the layers only: each folder below may include the layer
# folders its row names (quoted includes such as "remote/TableJson.h" or "storage/Storage.h")
# and no other. A folder of src/ or server/ holding code but missing from the table is an error
# too, so a new layer gets its row, and so is a source file of server/ outside its folders or
# an include that climbs out of its folder ("../").
# Usage: scripts/check-layers.sh [ROOT]   (exit 1 on an upward or sideways include)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# folder             may include (besides itself)
layers='
src/platform          -
src/platform/widgets  platform
src/remote            platform
src/system            platform remote
src/money             platform
src/service           platform remote money system
src/common            platform platform/widgets remote money
src/communication     platform platform/widgets service system common money
src/catalogue         platform platform/widgets service system common money
src/basket            platform platform/widgets service system common money
src/account           platform platform/widgets service system common money
src/desk              platform platform/widgets service system common money
src/app               platform platform/widgets service system money common communication catalogue basket account desk
server/core           platform
server/storage        platform core
server/sessions       platform core
server/reports        platform core
server/pictures       platform core storage
server/sqlite         platform remote money core storage
server/mail           platform core storage
server/methods        platform remote money core storage sessions reports pictures
server/http           platform remote core storage sessions methods
server/demo           platform remote money core storage sqlite reports pictures
server/admin          platform remote money core storage sessions reports pictures sqlite mail methods http demo
'
# Windows that still call the wire themselves until their subsystem has its service: each may
# include remote as well. The list only shrinks.
remote_pending='
src/app/AcilisAdimlari.cpp src/app/AcilisAdimlari.h src/app/MasaAcici.h
src/app/TForm1.cpp src/app/TForm1.h src/app/Tgirisform.cpp src/app/Tgirisform.h
src/communication/Dosyalar.cpp src/communication/Dosyalar.h
src/communication/Duyurular.cpp src/communication/Duyurular.h
src/communication/Tacilisreklam.cpp src/communication/Tacilisreklam.h
src/communication/Tbelgeindir.cpp src/communication/Tbelgeindir.h
src/communication/Tkullanicikayit.cpp src/communication/Tkullanicikayit.h
src/communication/Tmailform.cpp src/communication/Tmailform.h
'
folders=$(awk 'NF { print $1 }' <<<"$layers")
failed=0
for d in src/*/ server/*/; do
    d=${d%/}
    [[ -n $(find "$d" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -print -quit) ]] ||
        continue  # no code (server/resources)
    if ! grep -qx "$d" <<<"$folders"; then
        echo "check-layers: $d is not in the layer table" >&2
        failed=1
    fi
done
for f in server/*.h server/*.cpp; do
    [[ -e $f ]] || continue
    echo "check-layers: $f lies outside the server's layer folders" >&2
    failed=1
done

# Every quoted include of every file, read in one pass: a file's layer is the longest folder of
# the table it lies in, an include's the longest layer name it starts with (none: a generated
# header or a system one).
files=$(find src server -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if ! LAYERS=$layers PENDING=$remote_pending awk '
    function longest(path, names, n,    i, best) {
        best = ""
        for (i = 1; i <= n; i++)
            if (index(path, names[i] "/") == 1 && length(names[i]) > length(best)) best = names[i]
        return best
    }
    BEGIN {
        nl = split(ENVIRON["LAYERS"], rows, "\n")
        for (r = 1; r <= nl; r++) {
            nf = split(rows[r], f, " ")
            if (nf == 0) continue
            folder[++nfolders] = f[1]
            short = f[1]; sub(/^(src|server)\//, "", short)
            known[++nknown] = short
            may[f[1]] = " " short " "
            for (i = 2; i <= nf; i++) may[f[1]] = may[f[1]] f[i] " "
        }
        np = split(ENVIRON["PENDING"], p, /[ \n]+/)
        for (i = 1; i <= np; i++) if (p[i] != "") pending[p[i]] = 1
        failed = 0
    }
    FNR == 1 {
        own = longest(FILENAME, folder, nfolders)
        allowed = own == "" ? "" : may[own] (FILENAME in pending ? "remote " : "")
    }
    own != "" && /^[ \t]*#[ \t]*include[ \t]+"/ {
        inc = $0
        sub(/^[ \t]*#[ \t]*include[ \t]+"/, "", inc)
        sub(/".*/, "", inc)
        if (inc ~ /\.\.\//) {
            printf "check-layers: %s:%d includes \"%s\": an include names its layer, never ../\n",
                FILENAME, FNR, inc > "/dev/stderr"
            failed = 1
            next
        }
        target = longest(inc, known, nknown)
        if (target != "" && index(allowed, " " target " ") == 0) {
            printf "check-layers: %s:%d includes \"%s\": %s may not include %s\n",
                FILENAME, FNR, inc, own, target > "/dev/stderr"
            failed = 1
        }
    }
    END { exit failed }
' $files; then
    failed=1
fi

if ((failed)); then exit 1; fi
echo "check-layers: includes run down the layers only"
