#!/usr/bin/env bash
# What a careless or hostile neighbour can put in Orvik's way, through the real program: a FIFO
# where a file belongs, escape sequences in a file's name, and (as root, through setpriv) another
# user's links planted in a shared sticky folder, a read-only inventory, a household's group.
# Every command runs under a time limit, only as a guard against a hang.
source "$(dirname "$0")/lib.sh" "$@"

e2e_new_dir
cd "$E2E_DIR" || exit 1

run() {
    timeout 20 ./orvik "$@" </dev/null >out 2>err
    status=$?
}
expect_status() {
    [ "$status" = "$1" ] || fail "$2: exit status $status, not $1 ($(cat err))"
}

what="a FIFO in place of the inventory"
mkfifo fifo.orv
for command in "--export csv" "--list" "--print"; do
    run $command fifo.orv
    expect_status 2 "$what: $command"
    grep -q "fifo.orv: not a regular file" err || fail "$what: $command: $(cat err)"
done

what="the print file a FIFO that nobody reads"
printf '%s\r\n' 'name,unit,stock,buy below,list status,quantity' 'Tea,box,1,2,listed,2' >list.csv
run --import list.csv
expect_status 0 "the import"
mkfifo SHOPLIST.PRN
run --print
expect_status 2 "$what"
grep -q "SHOPLIST.PRN: " err || fail "$what: $(cat err)"
rm SHOPLIST.PRN

what="escape sequences in a file's name"
run --export csv $'\e]2;PWNED\a/x.ORV'
expect_status 2 "$what"
if grep -q $'[\x01-\x08\x0b-\x1f]' err; then fail "$what: control bytes reached stderr: $(od -c err)"; fi
grep -qF '\x1b]2;PWNED\a/x.ORV' err || fail "$what: $(cat err)"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "not root: the other users' cases are left out"
    cd / || exit 1
    e2e_finish
    exit 0
fi

# --- Two more users in a shared folder: 1001 plants, 1002 is the victim. ---
shared="$E2E_DIR/shared"
mkdir -m 1777 "$shared"
cp "$E2E_BIN" "$shared/orvik"   # the build tree may be closed to other users
cp "$(dirname "$E2E_BIN")/orvik-serve" "$shared/orvik-serve"
chmod 755 "$shared/orvik" "$shared/orvik-serve"
printf '[Display]\nPromptDelay=0\n' >"$shared/orvik.cfg"
chmod 644 "$shared/orvik.cfg"
mkdir -m 700 "$E2E_DIR/home1002"
chown 1002:1002 "$E2E_DIR/home1002"
chmod 711 "$E2E_DIR"
diary="$E2E_DIR/home1002/diary"
as() { local who=$1; shift; setpriv --reuid "$who" --regid "$who" --clear-groups "$@"; }
as 1002 sh -c "echo 'dear diary' >'$diary'; chmod 600 '$diary'"
cp list.csv "$shared/list.csv"
chmod 644 "$shared/list.csv"
cd "$shared" || exit 1
run_as() {
    local who=$1; shift
    timeout 20 setpriv --reuid "$who" --regid "$who" --clear-groups ./orvik "$@" </dev/null >out 2>err
    status=$?
}
diary_intact() { [ "$(cat "$diary")" = "dear diary" ] || fail "$1: the diary was written: $(cat "$diary")"; }

what="another user's link at the lock's name"
as 1001 ln -s "$diary" X.ORV.lock
run_as 1002 --import list.csv X.ORV
expect_status 2 "$what"
grep -q "X.ORV.lock: a symbolic link" err || fail "$what: $(cat err)"
diary_intact "$what"
[ ! -e X.ORV ] || fail "$what: the import went on without its lock"
rm -f X.ORV.lock

what="another user's link at the print file's name"
run_as 1002 --import list.csv
expect_status 0 "$what: the import"
as 1001 ln -s "$diary" SHOPLIST.PRN
run_as 1002 --print
expect_status 2 "$what"
grep -q "SHOPLIST.PRN: Permission denied" err || fail "$what: $(cat err)"
diary_intact "$what"
rm -f SHOPLIST.PRN
what="the user's own link at the print file's name"
as 1002 ln -s "$E2E_DIR/home1002/list.txt" SHOPLIST.PRN
as 1002 touch "$E2E_DIR/home1002/list.txt"
run_as 1002 --print
expect_status 0 "$what"
grep -q "Tea" "$E2E_DIR/home1002/list.txt" || fail "$what: the list did not go through the link"
rm -f SHOPLIST.PRN

what="a read-only inventory"
cp SHOPLIST.ORV ro.orv
chmod 444 ro.orv
run_as 1001 --export csv ro.orv
expect_status 0 "$what: --export"
grep -q '^Tea,box,' out || fail "$what: --export: $(cat out)"
run_as 1001 --list ro.orv
expect_status 0 "$what: --list"
[ ! -e ro.orv.lock ] || fail "$what: a reading command took the lock"

what="a household's group"
groupadd -g 2000 orvik-household 2>/dev/null || true
cp SHOPLIST.ORV group.orv
chown 1002:2000 group.orv
chmod 660 group.orv
timeout 20 setpriv --reuid 1002 --regid 1002 --groups 2000 ./orvik --import list.csv group.orv \
    </dev/null >out 2>err
status=$?
expect_status 0 "$what"
[ "$(stat -c '%u:%g %a' group.orv)" = "1002:2000 660" ] ||
    fail "$what: saved as $(stat -c '%u:%g %a' group.orv)"
# A copy: the mode within the umask (022 here).
[ "$(stat -c "%g %a" group.orv.bak)" = "2000 640" ] ||
    fail "$what: the backup is $(stat -c '%g %a' group.orv.bak)"

# The .bak is a convenience: another user's in its place never stops a save, and says whose.
for plant in link file; do
    what="another user's $plant at the backup's name"
    rm -f B.ORV B.ORV.bak
    run_as 1002 --import list.csv B.ORV
    expect_status 0 "$what: the first import"
    if [ $plant = link ]; then as 1001 ln -s "$diary" B.ORV.bak; else as 1001 touch B.ORV.bak; fi
    printf '%s\r\n' 'name,unit,stock,buy below,list status,quantity' 'Jam,jar,1,2,listed,1' >jam.csv
    chmod 644 jam.csv
    run_as 1002 --import jam.csv B.ORV
    expect_status 0 "$what"
    grep -q "warning: B.ORV.bak: no backup copy kept: Operation not permitted (the file is user .*'s)" err ||
        fail "$what: $(cat err)"
    grep -q "imported 1 item into B.ORV: " err || fail "$what: the summary: $(cat err)"
    grep -q "Jam" B.ORV || fail "$what: the import was not saved"
    [ "$(stat -c %u B.ORV.bak)" = 1001 ] || fail "$what: the planted $plant was replaced"
    diary_intact "$what"
done

what="another user's token file"
as 1001 sh -c 'printf "token=0123456789abcdef0123456789abcdef\nport=1\n" >B.ORV.serve; chmod 600 B.ORV.serve'
for option in "" --new-token; do
    run_as 1002 --serve 127.0.0.1:0 $option B.ORV
    expect_status 2 "$what ${option:-(kept token)}"
    grep -q "B.ORV.serve: the file is user .*'s, and only they or the folder's owner (user .*) may remove it: ask one of them to, or serve another inventory file" err ||
        fail "$what ${option:-(kept token)}: $(cat err)"
done
[ "$(stat -c %u B.ORV.serve)" = 1001 ] || fail "$what: the file was replaced"
rm -f B.ORV* jam.csv

what="another user's link at the emergency copy's name"
E2E_DIR=$shared
rm -f SHOPLIST.ORV*
e2e_start_terminal
e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8 setpriv --reuid 1002 --regid 1002 --clear-groups
e2e_wait_text '╔══════════' || fail "$what: the frame was not drawn"
pid=$(e2e_orvik_pid) || fail "$what: no process"
as 1002 chmod 600 SHOPLIST.ORV
as 1001 ln -s "$diary" SHOPLIST.ORV.save
e2e_keys F2 Milk Tab Bottle F10 F10
e2e_wait_text "1 Items in Inventory" || fail "$what: the item was not added"
kill -s HUP "$pid"
e2e_wait_file "$shared/status" || fail "$what: the program did not end"
diary_intact "$what"
[ -L SHOPLIST.ORV.save ] || fail "$what: the planted link was replaced"
[ "$(stat -c '%u %a' SHOPLIST.ORV.save.1 2>&1)" = "1002 600" ] ||
    fail "$what: the copy: $(stat -c '%u %a' SHOPLIST.ORV.save.1 2>&1)"

what="a read-only inventory on the full screen"
e2e_keys C-l
printf '[Display]\nPromptDelay=2\n' >"$shared/orvik.cfg"
E2E_ARGS=ro.orv e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8 setpriv --reuid 1001 --regid 1001 --clear-groups
e2e_wait_text "Read-only: changes cannot be saved to ro.orv" || fail "$what: not said at start"
e2e_wait_text "1 Items in Inventory" || fail "$what: the file did not open"
# Below the frame for as long as it lasts, with the copy the next Save takes.
e2e_wait_text "Read-only: Save puts the changes in ro.orv.save" || fail "$what: no marker"
e2e_keys F2 Jam F10 F10
e2e_wait_text "2 Items in Inventory" || fail "$what: the item was not added"
cp ro.orv ro.before
e2e_keys F10 s
e2e_wait_text "This file cannot be written (read-only): ro.orv" || fail "$what: Save did not say so"
e2e_wait_text "Your changes are kept in ro.orv.save" || fail "$what: the copy was not named"
e2e_wait_no_text "Your changes are kept" || fail "$what: the message stays"
e2e_wait_text "Read-only: Save puts the changes in ro.orv.save.1" ||
    fail "$what: the marker does not name the next copy"
e2e_keys Escape
e2e_quit
e2e_wait_file "$shared/status" || fail "$what: the program did not end"
cmp -s ro.orv ro.before || fail "$what: the file changed"
[ "$(stat -c %u ro.orv.save 2>&1)" = 1001 ] || fail "$what: no copy of 1001's work"

what="another user's link at the backup's name on the full screen"
run_as 1002 --import list.csv fs.orv
expect_status 0 "$what: the import"
as 1001 ln -s "$diary" fs.orv.bak
e2e_keys C-l
E2E_ARGS=fs.orv e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8 setpriv --reuid 1002 --regid 1002 --clear-groups
e2e_wait_text "1 Items in Inventory" || fail "$what: the file did not open"
e2e_keys F2 Jam F10 F10
e2e_wait_text "2 Items in Inventory" || fail "$what: the item was not added"
e2e_keys F10 s
e2e_wait_text "No backup copy of the file as it was: fs.orv.bak" || fail "$what: not said"
e2e_wait_text "Operation not permitted (the file is user" || fail "$what: no reason given"
e2e_keys Escape
e2e_quit
e2e_wait_file "$shared/status" || fail "$what: the program did not end"
grep -q Jam fs.orv || fail "$what: the save did not go on"
[ -L fs.orv.bak ] || fail "$what: the planted link was replaced"
diary_intact "$what"

what="another user's link at the print file's name on the full screen"
as 1001 ln -s "$diary" SHOPLIST.PRN
e2e_keys C-l
E2E_ARGS=fs.orv e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8 setpriv --reuid 1002 --regid 1002 --clear-groups
e2e_wait_text "2 Items in Inventory" || fail "$what: the file did not open"
e2e_keys F9 F10 p y Enter
e2e_wait_text "Can't open Print file" || fail "$what: not said"
e2e_wait_text "Permission denied" || fail "$what: no reason given"
e2e_keys Escape
e2e_quit
e2e_wait_file "$shared/status" || fail "$what: the program did not end"
diary_intact "$what"

what="another user's copy and purchases beside the victim's inventory"
# 1001 plants an inventory of its own as fs.orv's "unsaved changes", with purchases beside it.
as 1001 cp fs.orv fs.orv.save
as 1001 sh -c "printf 'date (orvik history 1),store,store name,item,quantity,unit price,store coupon,maker coupon,tax,total\n2026-12-13,1,S,Caviar,1,999,0,0,0,999\n' >fs.orv.save.history"
touch -d '+1 hour' fs.orv.save
cp fs.orv fs.before
e2e_keys C-l
E2E_ARGS=fs.orv e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8 setpriv --reuid 1002 --regid 1002 --clear-groups
e2e_wait_text "Not offered: a copy of user 1001" || fail "$what: whose copy it is was not said"
e2e_wait_text "2 Items in Inventory" || fail "$what: the file did not open"
e2e_lacks "Open these unsaved changes" || fail "$what: the copy was offered"
e2e_keys F10 s
e2e_wait_no_text "Do you want" || true
e2e_quit
e2e_wait_file "$shared/status" || fail "$what: the program did not end"
grep -q Caviar fs.orv.history 2>/dev/null && fail "$what: the planted purchases joined the history"
[ "$(stat -c %u fs.orv.save)" = 1001 ] || fail "$what: the planted copy was replaced"
e2e_stop_terminal

cd / || exit 1
e2e_finish
