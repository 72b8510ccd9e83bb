#!/usr/bin/env bash
# Orvik in a real terminal under several terminal types, locales and colour settings: the frame,
# the new inventory file, keys through the real decoder, a resize, and the terminal given back.
source "$(dirname "$0")/lib.sh" "$@"

frame_utf8='╔══════════'
frame_acs='lqqqqqqqqqq'

# Start in an empty directory, see the frame and the new file, quit with the given key.
start_and_quit() {
    local what=$1 frame=$2 quitkey=$3
    shift 3
    e2e_new_dir
    e2e_start_terminal
    e2e_run_orvik "$@"
    if e2e_wait_text "$frame"; then
        [ -f "$E2E_DIR/SHOPLIST.ORV" ] && [ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 161 ] ||
            fail "$what: no 161-byte SHOPLIST.ORV"
    else
        fail "$what: the frame was not drawn"
    fi
    e2e_quit "$quitkey"
    e2e_expect_end 0 "$what"
    e2e_stop_terminal
}

start_and_quit "xterm-256color, UTF-8" "$frame_utf8" F10 TERM=xterm-256color LC_ALL=C.UTF-8
start_and_quit "tmux-256color, UTF-8, NO_COLOR" "$frame_utf8" F10 TERM=tmux-256color LC_ALL=C.UTF-8 NO_COLOR=1
start_and_quit "screen-256color, C locale" "$frame_acs" F10 TERM=screen-256color LC_ALL=C
start_and_quit "linux, UTF-8" "$frame_utf8" F10 TERM=linux LC_ALL=C.UTF-8
start_and_quit "linux, C locale, NO_COLOR" "$frame_acs" F10 TERM=linux LC_ALL=C NO_COLOR=1
# Alt+0 stands for F10.
start_and_quit "xterm-256color, Alt+0 for F10" "$frame_utf8" M-0 TERM=xterm-256color LC_ALL=C.UTF-8

# One session through the keys and a resize.
e2e_new_dir
e2e_start_terminal 100 30
e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
e2e_wait_text "$frame_utf8" || fail "keys: the frame was not drawn"
pid=$(e2e_orvik_pid) || fail "keys: no process"

# Interrupt keys typed at the keyboard are keys, not signals.
e2e_keys C-c 'C-\' C-s C-q
frame_before=$(e2e_screen_styled)

# Below 80x25 a notice names both sizes; keys typed meanwhile wait for the screen.
tmux -L "$E2E_SOCK" resize-window -t main -x 70 -y 20
e2e_wait_text "at least 80 columns and 25 rows" || fail "resize: no notice"
e2e_screen | tr '\n' ' ' | grep -q "70 columns and 20 rows" || fail "resize: the notice lacks the size found"
tmux -L "$E2E_SOCK" resize-window -t main -x 100 -y 30
e2e_wait_text "$frame_utf8" || fail "resize: the screen did not come back"
[ "$(e2e_screen_styled)" = "$frame_before" ] || fail "resize: the screen is not as it was"
kill -0 "$pid" 2>/dev/null || fail "keys: the program ended on an interrupt key"

# A key typed while the terminal is too small is kept, not lost.
tmux -L "$E2E_SOCK" resize-window -t main -x 60 -y 24
e2e_wait_text "at least 80 columns" || fail "resize: no notice the second time"
e2e_keys F10
tmux -L "$E2E_SOCK" resize-window -t main -x 90 -y 26
e2e_quit none  # the F10 typed while small quits, or opens the menu
e2e_expect_end 0 "keys and resize"
e2e_stop_terminal

e2e_finish
