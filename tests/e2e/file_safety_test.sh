#!/usr/bin/env bash
# The inventory file is never clobbered or blocked: a second Orvik on the same file is refused,
# a killed Orvik leaves no lock, a first start cut short leaves no half file, a file replaced on
# disk is not saved over, and the first save keeps the file as loaded in SHOPLIST.ORV.bak.
source "$(dirname "$0")/lib.sh" "$@"

env_words="TERM=xterm-256color LC_ALL=C.UTF-8"

SECOND=""

delay() { printf '[Display]\nPromptDelay=%s\n' "$1" >"$E2E_DIR/orvik.cfg"; }

# Adds an item by name from the inventory screen and waits for the new count.
add_item() {
    e2e_keys F2
    e2e_wait_text "Cancel" || fail "add $1: no item form"
    e2e_type "$1"
    e2e_keys F10 F10
    e2e_wait_text "$2 Items in Inventory" || fail "add $1: the count is not $2"
}

has_item() { e2e_dump "$1" | grep -q "^$2|"; }

# A second terminal (its own tmux server) in DIR, for a second Orvik at the same time.
second_start() {
    SECOND="orvik-e2e2-$$-$RANDOM"
    tmux -L "$SECOND" -f /dev/null new-session -d -s main -x 100 -y 30 \
        "cd '$1' && env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
    tmux -L "$SECOND" set-option -g remain-on-exit on >/dev/null
}
second() { local first=$E2E_SOCK; E2E_SOCK=$SECOND; "$@"; local rc=$?; E2E_SOCK=$first; return $rc; }
second_stop() { [ -n "$SECOND" ] && tmux -L "$SECOND" kill-server 2>/dev/null; SECOND=""; }
trap 'second_stop; e2e_stop_terminal' EXIT

e2e_new_dir
e2e_start_terminal
e2e_fixture shop
cp "$E2E_DIR/SHOPLIST.ORV" "$E2E_DIR/loaded.ORV"

# --- One Orvik per file: a second one, reaching the file by another path, is refused. ---
e2e_start_orvik "first"
first=$pid
alias_dir="$E2E_DIR.alias"
ln -s "$E2E_DIR" "$alias_dir"
second_start "$alias_dir"
second e2e_wait_text '$' || fail "the second shell did not start"
second e2e_keys "env $env_words ./orvik 2>err2; echo \$? >status2" Enter
second e2e_wait_text "Another Orvik (process $first) is using SHOPLIST.ORV" ||
    fail "the second Orvik did not name the file and the first one's process"
second e2e_keys Space
e2e_wait_file "$E2E_DIR/status2" || fail "the second Orvik did not end after a key"
[ "$(cat "$E2E_DIR/status2")" = 2 ] || fail "the second Orvik ended with $(cat "$E2E_DIR/status2")"
grep -qxE "orvik: /.*/SHOPLIST.ORV: in use by another Orvik \(process $first\)" \
    "$E2E_DIR/err2" || fail "standard error: '$(cat "$E2E_DIR/err2")'"
second e2e_expect_shell_flags "the refused Orvik"
cmp -s "$E2E_DIR/SHOPLIST.ORV" "$E2E_DIR/loaded.ORV" || fail "the refused Orvik changed the file"
second_stop
rm -f "$alias_dir"

# The first one goes on and saves; the first save keeps the file as loaded.
add_item Zucchini 7
e2e_keys F10 s
e2e_wait_file_text SHOPLIST.ORV.bak Apples || fail "the first save kept no backup"
has_item SHOPLIST.ORV Zucchini || fail "the first Orvik's save did not write the item"
cmp -s "$E2E_DIR/SHOPLIST.ORV.bak" "$E2E_DIR/loaded.ORV" || fail "the backup is not the file as loaded"
add_item Yams 8
e2e_keys F10 s
end=$((SECONDS + E2E_TIMEOUT))
until has_item SHOPLIST.ORV Yams || [ $SECONDS -gt $end ]; do sleep 0.05; done
has_item SHOPLIST.ORV Yams || fail "the second save did not write the item"
cmp -s "$E2E_DIR/SHOPLIST.ORV.bak" "$E2E_DIR/loaded.ORV" || fail "the second save replaced the backup"

# --- kill -9 leaves no stale lock: the next start runs normally. ---
kill -9 "$first"
e2e_wait_file "$E2E_DIR/status" || fail "kill -9: the program did not end"
e2e_keys "stty sane; tput rmcup; clear" Enter
delay 1  # the messages of the refused save below stay up long enough to be read
e2e_start_orvik "after kill -9"
e2e_wait_text "8 Items in Inventory" || fail "after kill -9: the saved file did not load"

# --- A file replaced on disk is not saved over; the changes go to SHOPLIST.ORV.save. ---
add_item Kale 9
cp "$E2E_DIR/loaded.ORV" "$E2E_DIR/theirs.tmp.ORV"
mv "$E2E_DIR/theirs.tmp.ORV" "$E2E_DIR/SHOPLIST.ORV"
e2e_keys F10 s
e2e_wait_text "Not saved: another program has changed SHOPLIST.ORV" ||
    fail "replaced file: no message naming the file"
e2e_wait_text "Your changes are kept in SHOPLIST.ORV.save" ||
    fail "replaced file: no message naming the copy"
cmp -s "$E2E_DIR/SHOPLIST.ORV" "$E2E_DIR/loaded.ORV" || fail "the replaced file was saved over"
has_item SHOPLIST.ORV.save Kale || fail "the copy does not hold the change"
has_item SHOPLIST.ORV.save Yams || fail "the copy does not hold the earlier items"
e2e_keys Esc F10 q
e2e_wait_text "Do you want to save changes" || fail "the changes were taken for saved"
e2e_keys n Enter
e2e_expect_end 0 "quit after the refused save"
e2e_keys C-l

# --- A first start cut short leaves no file or a whole one; the next start works. ---
rm -f "$E2E_DIR"/SHOPLIST.ORV*
for sig in HUP KILL; do
    delay 30
    e2e_run_orvik $env_words
    e2e_wait_text "Starting a new inventory file" || fail "SIG$sig: no new-file message"
    pid=$(e2e_orvik_pid) || fail "SIG$sig: no process"
    kill -s "$sig" "$pid"
    e2e_wait_file "$E2E_DIR/status" 5 || fail "SIG$sig: the program did not end at once"
    if [ -e "$E2E_DIR/SHOPLIST.ORV" ]; then
        [ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 161 ] || fail "SIG$sig: a partial file"
    fi
    ls "$E2E_DIR" | grep -q '\.tmp$' && fail "SIG$sig: a temporary file was left"
    e2e_keys "stty sane; tput rmcup; clear" Enter
    delay 0
    e2e_start_orvik "after SIG$sig at the first start"
    e2e_wait_text "0 Items in Inventory" || fail "SIG$sig: the next start did not work"
    e2e_quit
    e2e_expect_end 0 "quit after SIG$sig at the first start"
    rm -f "$E2E_DIR"/SHOPLIST.ORV*
    e2e_keys C-l
done

e2e_finish
