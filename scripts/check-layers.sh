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
# The names an include can start with: the layer folders under src/ and server/ (the two
# include roots; no folder name is in both).
known=$(awk '$1 ~ /^(src|server)\// { sub(/^(src|server)\//, "", $1); print $1 }' <<<"$layers")

# The layer an include path or a file belongs to: the longest matching folder.
layer_of() {
    local path=$1 best=""
    for l in $2; do
        if [[ $path == "$l"/* && ${#l} -gt ${#best} ]]; then best=$l; fi
    done
    printf '%s' "$best"
}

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

while IFS= read -r file; do
    own=$(layer_of "$file" "$folders")
    [[ -n $own ]] || continue
    short=${own#src/}
    short=${short#server/}
    allowed=" $short $(awk -v f="$own" '$1 == f { $1 = ""; print }' <<<"$layers") "
    if [[ " $(tr '\n' ' ' <<<"$remote_pending") " == *" $file "* ]]; then
        allowed+="remote "
    fi
    while IFS=: read -r line inc; do
        if [[ $inc == *../* ]]; then
            echo "check-layers: $file:$line includes \"$inc\": an include names its layer, never ../" >&2
            failed=1
            continue
        fi
        target=$(layer_of "$inc" "$known")
        [[ -n $target ]] || continue  # a generated header or a system one
        if [[ $allowed != *" $target "* ]]; then
            echo "check-layers: $file:$line includes \"$inc\": $own may not include $target" >&2
            failed=1
        fi
    done < <(grep -nE '^\s*#\s*include\s+"' "$file" | sed -E 's/^([0-9]+):\s*#\s*include\s+"([^"]+)".*/\1:\2/')
done < <(find src server -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failed)); then exit 1; fi
echo "check-layers: includes run down the layers only"
