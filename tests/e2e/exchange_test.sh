#!/usr/bin/env bash
# The inventory in and out through the real program, with no terminal at all (standard input and
# output are files and pipes): export, import, the list on standard output and the print file;
# exit statuses and messages as a shell script sees them.
source "$(dirname "$0")/lib.sh" "$@"

e2e_new_dir
cd "$E2E_DIR" || exit 1

# Runs ./orvik with the arguments; its output in out, its messages in err, its status in status.
run() {
    LC_ALL=C.UTF-8 ./orvik "$@" </dev/null >out 2>err
    status=$?
}
expect_status() {
    [ "$status" = "$1" ] || fail "$2: exit status $status, not $1 ($(cat err))"
}

what="export without an inventory"
run --export csv
expect_status 2 "$what"
grep -q "SHOPLIST.ORV: No such file or directory" err || fail "$what: $(cat err)"
[ ! -e SHOPLIST.ORV ] || fail "$what: an inventory file was created"

what="import from a spreadsheet"
printf '%s\r\n' 'tax rate,0.07' 'store 1,Fresh Mart' '' \
    'name,unit,stock,buy below,list status,quantity,store 1 aisle,store 1 price' \
    'Milk,gallon,0.5,1,listed,2,12,3.29' 'Bread,loaf,1,1,listed,1,3,2.49' \
    'Salt,box,2,0,not listed,0,,' >sheet.csv
run --import sheet.csv
expect_status 0 "$what"
[ ! -s out ] || fail "$what: wrote to standard output: $(cat out)"
[ "$(cat err)" = "orvik: imported 3 items into SHOPLIST.ORV: 3 added, 0 changed, 0 left as they were, 0 removed" ] ||
    fail "$what: $(cat err)"
./orvik --export csv | grep -q '^Bread,loaf,' || fail "$what: Bread not in the inventory"

what="a quiet import over the file"
run -q --import sheet.csv
expect_status 0 "$what"
[ ! -s out ] && [ ! -s err ] || fail "$what: said something: $(cat out err)"
[ -s SHOPLIST.ORV.bak ] || fail "$what: no backup of the previous file"
run --import sheet.csv
grep -qx "orvik: imported 3 items into SHOPLIST.ORV (previous file kept as SHOPLIST.ORV.bak): 0 added, 0 changed, 3 left as they were, 0 removed" err ||
    fail "$what: not quiet: $(cat err)"

what="export and import again"
run --export csv
expect_status 0 "$what"
cp out first.csv
run --import first.csv copy.orv
expect_status 0 "$what"
run --export csv copy.orv
cmp -s out first.csv || fail "$what: the second export differs: $(diff first.csv out)"
head -n 1 first.csv | grep -q $'^days between shoppings,,7\r$' || fail "$what: $(head -n 1 first.csv)"

what="the export in a decimal-comma locale"
# A German locale made here: the machine need not have it installed.
mkdir -p "$E2E_DIR/locales"
if localedef -i de_DE -f UTF-8 "$E2E_DIR/locales/de_DE.UTF-8" >/dev/null 2>&1 ||
    [ -d "$E2E_DIR/locales/de_DE.UTF-8" ]; then
    LOCPATH=$E2E_DIR/locales LC_ALL=de_DE.UTF-8 ./orvik --export csv </dev/null >german.csv 2>err
    grep -q $'^tax rate;;0,0' german.csv || fail "$what: $(head -n 3 german.csv)"
    run --import german.csv german.orv
    expect_status 0 "$what: imported again"
    run --export csv german.orv
    cmp -s out first.csv || fail "$what: the records changed: $(diff first.csv out)"
    LOCPATH=$E2E_DIR/locales LC_ALL=de_DE.UTF-8 ./orvik --export csv --csv comma </dev/null >out 2>err
    cmp -s out first.csv || fail "$what: --csv comma: $(diff first.csv out)"
else
    echo "no localedef: the decimal-comma locale is left out"
fi

what="json through a pipe"
./orvik --export json | ./orvik --import - --format json piped.orv 2>err
status=$?
expect_status 0 "$what"
cmp -s piped.orv copy.orv || fail "$what: the inventory differs"

what="a refused import"
cp SHOPLIST.ORV before.orv
printf 'name,stock,store 6 aisle\nTea,lots,\n' >bad.csv
run --import bad.csv
expect_status 2 "$what"
grep -q "bad.csv: line 1: unknown column 'store 6 aisle'" err || fail "$what: $(cat err)"
grep -q "orvik: nothing imported" err || fail "$what: $(cat err)"
cmp -s SHOPLIST.ORV before.orv || fail "$what: the inventory changed"

what="the list on standard output"
run --list
expect_status 0 "$what"
cp out list.txt
grep -q "Shopping List for Fresh Mart" list.txt || fail "$what: $(cat list.txt)"
grep -q "Total No. of Items: 2" list.txt || fail "$what: $(cat list.txt)"
run --print
expect_status 0 "$what"
cmp -s list.txt SHOPLIST.PRN || fail "$what: --list differs from the print file"
grep -qx "orvik: wrote the shopping list for Fresh Mart to SHOPLIST.PRN" err || fail "$what: $(cat err)"
run --print --quiet
expect_status 0 "$what"
[ ! -s out ] && [ ! -s err ] || fail "$what: --quiet said something: $(cat out err)"

what="the list for notes and to-do apps"
printf '%s\r\n' 'store 1,Fresh Mart' '' \
    'name,unit,list status,quantity,average price,store 1 aisle,store 1 price' \
    "'+Milk,gallon,listed,2,,2,1.75" 'BEGIN:VEVENT @Home,box,listed,1,2.49,,' \
    '*Fresh* 1.0 lb bag,each,listed,1,,2,3.49' >apps.csv
run -q --import apps.csv apps.orv
expect_status 0 "$what"
run --list --format markdown apps.orv
expect_status 0 "$what: markdown"
# Markup in a name is escaped, and nothing else: a notes app shows a needless backslash as typed.
[ "$(cat out)" = "# Fresh Mart

## No aisle

- [ ] BEGIN:VEVENT @Home — 1.0 box, ~\$2.49

## Aisle 2

- [ ] \\*Fresh\\* 1.0 lb bag — 1.0 each, \$3.49
- [ ] +Milk — 2.0 gallon, \$3.50" ] || fail "$what: markdown: $(cat out)"
if command -v cmark >/dev/null; then
    cmark out >apps.html
    grep -qxF '<li>[ ] *Fresh* 1.0 lb bag — 1.0 each, $3.49</li>' apps.html ||
        fail "$what: cmark reads the list otherwise: $(cat apps.html)"
else
    echo "no cmark: the Markdown list is not read back"
fi
run --list --format todo apps.orv
expect_status 0 "$what: todo"
# A project, a context and a tag in a name are written as look-alikes; the list's own stay.
today=$(date +%F)
[ "$(cat out)" = "$today BEGIN∶VEVENT ＠Home (1.0 box, ~\$2.49) +groceries @Fresh_Mart
$today *Fresh* 1.0 lb bag (1.0 each, \$3.49) +groceries @Fresh_Mart aisle:2
$today ＋Milk (2.0 gallon, \$3.50) +groceries @Fresh_Mart aisle:2" ] || fail "$what: todo: $(cat out)"

what="an option that needs a file"
run --import
expect_status 2 "$what"
grep -q "option '--import' needs a file name" err || fail "$what: $(cat err)"

what="check the configuration"
printf '[Inventory]\nFileName = pantry\n[Display]\nMouse = maybe\n' >try.cfg
run -c try.cfg --check-config
expect_status 1 "$what"
grep -qx "Inventory file: pantry.ORV" out || fail "$what: $(cat out)"
grep -q "^line 4: \[Display\] Mouse: 'maybe' is not on or off" out || fail "$what: $(cat out)"
printf '[Display]\nMouse = no\n' >try.cfg
run -c try.cfg --check-config
expect_status 0 "$what"
[ ! -s err ] || fail "$what: $(cat err)"

cd / || exit 1
e2e_finish
