#!/usr/bin/env bash
# Nothing typed is lost: interrupt keys are only keys, and a hang-up or SIGTERM keeps unsaved
# changes in SHOPLIST.ORV.save beside the inventory file, which the next start mentions.
source "$(dirname "$0")/lib.sh" "$@"

env_words="TERM=xterm-256color LC_ALL=C.UTF-8"

# Sends a key that the screen refuses and checks that the bell rang and nothing changed.
refused_key() {
    local key=$1 where=$2 before
    e2e_settle
    before=$E2E_SETTLED
    tmux -L "$E2E_SOCK" display-message -p -t main '#{window_bell_flag}' >/dev/null
    e2e_keys "$key"
    e2e_wait_bell || fail "$where: $key did not ring the bell"
    e2e_settle
    [ "$E2E_SETTLED" = "$before" ] || fail "$where: $key changed the screen"
    kill -0 "$pid" 2>/dev/null || fail "$where: $key ended the program"
}

# The name of the first item in an inventory image.
first_item() { dd if="$1" bs=1 skip=81 count=20 status=none | tr -d '\0'; }

e2e_new_dir
e2e_start_terminal

# An item typed in and not saved.
e2e_start_orvik "unsaved"
e2e_keys F2 Milk Tab Bottle F10 F10
e2e_wait_text "1 Items in Inventory" || fail "the item was not added"
refused_key C-c "inventory screen"
refused_key 'C-\' "inventory screen"
e2e_keys F10 o
e2e_wait_text "Days Between Shoppings" || fail "the Options dialog did not open"
refused_key C-c "Options dialog"
refused_key 'C-\' "Options dialog"
e2e_keys Escape
e2e_wait_no_text "Days Between Shoppings" || fail "the Options dialog did not close"
e2e_keys F9
e2e_wait_text "SHOPPING AT" || fail "the shop screen did not open"
refused_key C-c "shop screen"
refused_key 'C-\' "shop screen"
e2e_keys F9
e2e_wait_text "INVENTORY" || fail "back to the inventory screen"

kill -s HUP "$pid"
e2e_expect_end 129 "SIGHUP with unsaved changes"
[ -f "$E2E_DIR/SHOPLIST.ORV.save" ] || fail "SIGHUP left no SHOPLIST.ORV.save"
[ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 161 ] || fail "SIGHUP wrote the inventory file"
[ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV.save")" = 308 ] || fail "the copy is not a one-item inventory"
[ "$(first_item "$E2E_DIR/SHOPLIST.ORV.save")" = Milk ] || fail "the copy does not hold Milk"
e2e_keys C-l

# The next start says where the changes are, then goes on with the inventory file.
printf '[Display]\nPromptDelay=2\n' >"$E2E_DIR/orvik.cfg"
e2e_run_orvik $env_words
e2e_wait_text "Unsaved changes of the last run are kept in SHOPLIST.ORV.save" ||
    fail "the next start did not mention the copy"
e2e_wait_text "Open these unsaved changes (y/n)?" || fail "the next start did not offer the copy"
e2e_keys n Enter
e2e_wait_text "0 Items in Inventory" || fail "the start did not go on"
pid=$(e2e_orvik_pid) || fail "next start: no process"
printf '[Display]\nPromptDelay=0\n' >"$E2E_DIR/orvik.cfg"

# The copy loads as an inventory: renamed over the inventory file, it holds the item.
kill -s TERM "$pid"
e2e_expect_end 143 "SIGTERM without changes"
e2e_keys C-l
mv "$E2E_DIR/SHOPLIST.ORV.save" "$E2E_DIR/SHOPLIST.ORV"
e2e_start_orvik "the copy taken into use"
e2e_wait_text "Milk" || fail "the copy did not load"
e2e_wait_text "1 Items in Inventory" || fail "the copy did not load whole"

# Without unsaved changes nothing is written.
kill -s TERM "$pid"
e2e_expect_end 143 "SIGTERM without changes"
[ -e "$E2E_DIR/SHOPLIST.ORV.save" ] && fail "SIGTERM without changes wrote a copy"
e2e_keys C-l

# SIGTERM with unsaved changes keeps them too.
e2e_start_orvik "SIGTERM"
e2e_keys F2 Tea F10 F10
e2e_wait_text "2 Items in Inventory" || fail "the second item was not added"
kill -s TERM "$pid"
e2e_expect_end 143 "SIGTERM with unsaved changes"
[ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV.save" 2>/dev/null)" = 455 ] ||
    fail "SIGTERM did not keep the two items"
[ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 308 ] || fail "SIGTERM wrote the inventory file"
e2e_keys C-l

# A hang-up while a message is up (for 30 seconds) or a dialog is open ends the program at once,
# and the copy loads with the changes.
items=1
for where in message dialog; do
    rm -f "$E2E_DIR/SHOPLIST.ORV.save"
    printf '[Display]\nPromptDelay=30\n' >"$E2E_DIR/orvik.cfg"
    e2e_start_orvik "SIGHUP during a $where"
    e2e_keys F2 "Cocoa$where" F10 F10
    items=$((items + 1))
    e2e_wait_text "$items Items in Inventory" || fail "$where: the item was not added"
    if [ $where = message ]; then
        e2e_keys F10 q
        e2e_wait_text "Do you want to save changes" || fail "$where: no question"
        e2e_keys x Enter
        e2e_wait_text 'Enter either "y" or "n"' || fail "$where: the message is not up"
    else
        e2e_keys F10 o
        e2e_wait_text "Days Between Shoppings" || fail "$where: the Options dialog did not open"
    fi
    started=$SECONDS
    kill -s HUP "$pid"
    e2e_expect_end 129 "SIGHUP during a $where"
    [ $((SECONDS - started)) -lt 10 ] || fail "$where: the program did not end at once"
    e2e_keys C-l
    [ -f "$E2E_DIR/SHOPLIST.ORV.save" ] || { fail "$where: no copy"; continue; }
    mv "$E2E_DIR/SHOPLIST.ORV.save" "$E2E_DIR/SHOPLIST.ORV"
    printf '[Display]\nPromptDelay=0\n' >"$E2E_DIR/orvik.cfg"
    e2e_start_orvik "the copy of the $where"
    e2e_wait_text "$items Items in Inventory" || fail "$where: the copy did not load whole"
    e2e_wait_text "Cocoa$where" || fail "$where: the copy lacks the change"
    e2e_quit
    e2e_expect_end 0 "quit after loading the copy of the $where"
    e2e_keys C-l
done

# Recovery offered at start and taken: the copy is the inventory, as unsaved changes; the save
# puts it in place and removes that copy.
e2e_start_orvik "a change to keep"
e2e_keys F2 Jam F10 F10
e2e_wait_text "$((items + 1)) Items in Inventory" || fail "recovery: the item was not added"
kill -s HUP "$pid"
e2e_expect_end 129 "recovery: SIGHUP"
e2e_keys C-l
touch -d '2001-01-01' "$E2E_DIR/SHOPLIST.ORV"
e2e_run_orvik $env_words
e2e_wait_text "Open these unsaved changes (y/n)?" || fail "recovery: no question"
e2e_keys y Enter
e2e_wait_text "Jam" || fail "recovery: the copy did not load"
e2e_keys F10 s
e2e_wait_no_text "Saving" || fail "recovery: no save"
e2e_quit
e2e_expect_end 0 "recovery: quit after the save"
[ ! -e "$E2E_DIR/SHOPLIST.ORV.save" ] || fail "recovery: the copy was not removed after the save"
e2e_finish
