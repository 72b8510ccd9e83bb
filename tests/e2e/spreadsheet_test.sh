#!/usr/bin/env bash
# The spreadsheet round trip with files a real spreadsheet wrote (tests/data/spreadsheet, HOW.txt
# says how each was made): LibreOffice in an English and a German locale, and Excel's Windows-1252
# CSV, each imported gives back the records exported. Where LibreOffice is installed (`make
# test-full` installs it), the whole round trip runs through it in both locales.
source "$(dirname "$0")/lib.sh" "$@"

data=$(cd "$E2E_HERE/../data/spreadsheet" && pwd)
e2e_new_dir
cd "$E2E_DIR" || exit 1
export LC_ALL=C.UTF-8

# Imports a CSV file into a new inventory and compares its JSON export with the pantry's.
same_pantry() {
    local file=$1 what=$2
    rm -f back.orv back.orv.bak
    ./orvik -q --import "$file" back.orv 2>err || { fail "$what: not imported: $(cat err)"; return; }
    ./orvik --export json back.orv >back.json 2>err || { fail "$what: no export: $(cat err)"; return; }
    cmp -s back.json "$data/pantry.json" || fail "$what: the records changed: $(diff "$data/pantry.json" back.json | head -20)"
}

same_pantry "$data/libreoffice_en.csv" "LibreOffice, English"
same_pantry "$data/libreoffice_de.csv" "LibreOffice, German"
same_pantry "$data/excel_1252.csv" "Excel, Windows-1252"
./orvik --import "$data/excel_1252.csv" note.orv 2>err
grep -q "read as Windows-1252" err || fail "Excel, Windows-1252: not said: $(cat err)"

if ! command -v soffice >/dev/null 2>&1; then
    echo "no LibreOffice here: the live round trip is left out (make test-full runs it)"
    e2e_finish
    exit 0
fi
./orvik -q --import "$data/libreoffice_en.csv" pantry.orv || fail "the pantry: not imported"
mkdir -p locales home
localedef -i de_DE -f UTF-8 locales/de_DE.UTF-8 >/dev/null 2>&1
# The README's text columns: name, unit, stock day and each store's aisle.
columns=1/2/2/2/8/2/12/2/15/2/18/2/21/2/24/2
for round in "en comma 44 1033 C.UTF-8" "de semicolon 59 1031 de_DE.UTF-8"; do
    read -r name convention separator language locale <<<"$round"
    what="LibreOffice live, $name"
    ./orvik --export csv --csv "$convention" pantry.orv >"$name.csv"
    rm -rf out && mkdir out
    for step in "ods:CSV:$separator,34,76,1,$columns,$language:$name.csv" \
        "csv:Text - txt - csv (StarCalc):$separator,34,76,1,,$language:$name.ods"; do
        target=${step%%:*}
        rest=${step#*:}
        file=${rest##*:}
        options=${rest%:*}
        if [ "$target" = ods ]; then
            set -- --infilter="$options" --convert-to ods "$file"
        else
            set -- --convert-to "csv:$options" --outdir out "$file"
        fi
        HOME=$E2E_DIR/home LOCPATH=$E2E_DIR/locales LANG=$locale LC_ALL=$locale \
            timeout 120 soffice --headless "$@" >/dev/null 2>&1 || fail "$what: soffice $target"
    done
    same_pantry "out/$name.csv" "$what"
done
e2e_finish
