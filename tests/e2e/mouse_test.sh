#!/usr/bin/env bash
# The mouse in a real terminal: clicks on a list line and on the "Shop" label; reporting on while
# the screen is up, off at every way out, while suspended and under the size notice, on again
# after fg and back to size; --no-mouse and Mouse = 0 leave it off.
source "$(dirname "$0")/lib.sh" "$@"

frame='╔══════════'
mouse_flags() { tmux -L "$E2E_SOCK" display-message -p -t main '#{mouse_any_flag}#{mouse_sgr_flag}'; }
mouse_is() { [ "$(mouse_flags)" = "$1" ]; }
expect_mouse() { e2e_poll mouse_is "$1" || fail "$2: mouse flags $(mouse_flags), expected $1"; }
# A press and release of the left button at column $1, row $2, as the terminal reports them.
click() {
    local report=$'\e'"[<0;$1;$2M"$'\e'"[<0;$1;$2m"
    # shellcheck disable=SC2046
    tmux -L "$E2E_SOCK" send-keys -t main -H $(printf '%s' "$report" | od -An -tx1)
}

e2e_new_dir
e2e_fixture shop
e2e_start_terminal

e2e_run_orvik_as_job TERM=xterm-256color LC_ALL=C.UTF-8
e2e_wait_text "$frame" || fail "start: the frame was not drawn"
expect_mouse 11 "running"
e2e_expect_cursor 0 Apples "start"
click 20 11
e2e_expect_cursor 4 Milk "a click on the fifth line"
click 55 18
e2e_expect_text "SHOPPING AT" "a click on the Shop label"
e2e_keys C-z
e2e_wait_text "Stopped" || fail "Ctrl-Z: not stopped"
expect_mouse 00 "Ctrl-Z"
e2e_keys C-l "fg" Enter
e2e_wait_text "$frame" || fail "fg: the screen was not redrawn"
expect_mouse 11 "after fg"
# The size notice leaves the mouse to the terminal; back to size, reporting is on again.
tmux -L "$E2E_SOCK" resize-window -t main -x 70 -y 20
e2e_expect_text "at least 80" "too small"
expect_mouse 00 "the size notice"
tmux -L "$E2E_SOCK" resize-window -t main -x 100 -y 30
e2e_wait_text "$frame" || fail "back to size: the screen was not redrawn"
expect_mouse 11 "back to size"
e2e_quit
e2e_wait_text '$ ' || fail "quit: the program did not end"
expect_mouse 00 "quit"

# Turned off by the user: never on.
for how in --no-mouse config; do
    e2e_keys C-l
    if [ "$how" = config ]; then
        printf '[Display]\nPromptDelay=0\nMouse = 0\n' >"$E2E_DIR/orvik.cfg"
        E2E_ARGS="" e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
    else
        E2E_ARGS=--no-mouse e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
    fi
    e2e_wait_text "Items in Inventory" || fail "$how: the screen was not drawn"
    expect_mouse 00 "$how"
    e2e_quit
    e2e_expect_end 0 "$how"
done

e2e_finish
