#!/usr/bin/env bash
# The layer check refuses what runs up or sideways between the server's folders: a copy of the
# sources gets one bad include (or a stray file) per case below, and the check must fail naming
# each of them.
# Usage: tests/layers/check_layers_refusals.sh ROOT
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/scripts" "$root/src" "$root/server" "$work/"

# file                          include it gets           what the check must say
cases='
server/storage/Tables.cpp       methods/Dispatcher.h      server/storage may not include methods
server/methods/JsonShape.cpp    sqlite/Sqlite.h           server/methods may not include sqlite
server/sqlite/Sqlite.cpp        http/HttpServer.h         server/sqlite may not include http
server/core/WorkBudget.cpp      storage/Storage.h         server/core may not include storage
server/mail/MailMessage.cpp     methods/Dispatcher.h      server/mail may not include methods
server/http/WorkPool.cpp        admin/ContentCommands.h   server/http may not include admin
src/remote/TableJson.cpp        storage/Storage.h         src/remote may not include storage
server/methods/WireDate.cpp     ../sqlite/Sqlite.h        an include names its layer, never ../
'
while read -r file inc message; do
    [[ -n $file ]] || continue
    sed -i "1i #include \"$inc\"" "$work/$file"
done <<<"$cases"
touch "$work/server/Stray.cpp"

if out=$("$work/scripts/check-layers.sh" "$work" 2>&1); then
    echo "the check passed sources with upward includes:" >&2
    echo "$out" >&2
    exit 1
fi
failed=0
while read -r file inc message; do
    [[ -n $file ]] || continue
    if ! grep -qF "$file:1 includes \"$inc\": $message" <<<"$out"; then
        echo "not refused: $file including \"$inc\" ($message)" >&2
        failed=1
    fi
done <<<"$cases"
if ! grep -qF "server/Stray.cpp lies outside the server's layer folders" <<<"$out"; then
    echo "not refused: a source file directly in server/" >&2
    failed=1
fi
if ((failed)); then
    echo "$out" >&2
    exit 1
fi
echo "check-layers refuses every bad include of the table"
