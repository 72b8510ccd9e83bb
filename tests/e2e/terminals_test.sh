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
    # The main screen, not the box that says a new file is being started: without line-drawing
    # characters both frames look alike, and the box stays up while the file is written.
    if e2e_wait_text "Items in Inventory" && e2e_wait_text "$frame"; then
        [ -f "$E2E_DIR/SHOPLIST.ORV" ] && [ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 161 ] ||
            fail "$what: no 161-byte SHOPLIST.ORV"
        # Without colours the command bar is still set off, in reverse video.
        case "$*" in
        *NO_COLOR=1*)
            e2e_wait_text "Menu"
            e2e_screen_styled | grep -qF "$(printf '\e[7m')" || fail "$what: no reverse video" ;;
        esac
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

# The text cursor shows while a name or a quantity is typed and hides again after, under each
# terminal type (tmux follows what the program sends, whatever TERM says).
cursor_shown() { tmux -L "$E2E_SOCK" display-message -p -t main '#{cursor_flag}'; }
expect_cursor() {
    local want=$1 what=$2 end=$((SECONDS + E2E_TIMEOUT))
    while [ $SECONDS -le $end ]; do
        [ "$(cursor_shown)" = "$want" ] && return 0
        sleep 0.05
    done
    fail "$what: cursor_flag $(cursor_shown), expected $want"
}
for term in tmux-256color screen-256color xterm-256color linux; do
    E2E_CONTEXT=$term
    e2e_new_dir
    e2e_start_terminal
    e2e_run_orvik TERM=$term LC_ALL=C.UTF-8
    e2e_expect_text "0 Items in Inventory" "start"
    expect_cursor 0 "the list"
    e2e_keys F2
    e2e_expect_text "Name:" "Add"
    e2e_type Tea
    e2e_expect_text "Name: Tea" "Add"
    expect_cursor 1 "typing a name"
    e2e_keys Tab
    e2e_type box
    e2e_keys Tab 2 Tab 4.5 Tab 1 Tab F10
    e2e_expect_gone "Name:" "Add closed"
    expect_cursor 0 "after the Add form"
    e2e_keys Space
    e2e_expect_text "Quantity to buy:" "quantity"
    e2e_type 2
    expect_cursor 1 "typing a quantity"
    e2e_keys Enter
    e2e_expect_gone "Quantity to buy:" "quantity closed"
    expect_cursor 0 "after the quantity prompt"
    e2e_quit
    e2e_expect_text "Do you want to save changes" "quit"
    e2e_type n
    e2e_keys Enter
    e2e_expect_end 0 "cursor"
    e2e_stop_terminal
done
E2E_CONTEXT=""

# A terminal type that cannot address the cursor, or set anything off, is refused untouched.
for term in dumb vt52; do
    e2e_new_dir
    e2e_start_terminal
    e2e_run_orvik TERM=$term
    e2e_expect_end 1 "TERM=$term"
    e2e_expect_text "./orvik does not run on this display." "TERM=$term"
    e2e_expect_text "orvik: terminal type '$term' cannot" "TERM=$term"
    [ ! -e "$E2E_DIR/SHOPLIST.ORV" ] || fail "TERM=$term: a file was created"
    e2e_stop_terminal
done

# One session through the keys and a resize.
e2e_new_dir
e2e_start_terminal 100 30
e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
e2e_wait_text "$frame_utf8" || fail "keys: the frame was not drawn"
pid=$(e2e_orvik_pid) || fail "keys: no process"

# Interrupt keys typed at the keyboard are keys, not signals: refused with the bell.
e2e_keys C-c 'C-\' C-s C-q
e2e_wait_bell || fail "keys: no bell for an interrupt key"

# Alt+1 stands for F1 (help); any key closes the help again.
e2e_keys M-1
e2e_wait_text "Include item in shopping list" || fail "keys: Alt+1 did not show the help"
e2e_keys Space
e2e_wait_no_text "Include item in shopping list" || fail "keys: the help did not close"

# Shift+Tab undoes Tab in a dialog (Options from the menu).
e2e_keys F10
e2e_wait_text "Recommend" || fail "keys: no menu"
e2e_keys M-o
e2e_wait_text "Options" || fail "keys: no Options dialog"
e2e_settle
dialog=$E2E_SETTLED
e2e_keys Tab
e2e_wait_styled_change "$dialog" || fail "keys: Tab did not move in the dialog"
e2e_keys BTab
e2e_wait_styled "$dialog" || fail "keys: Shift+Tab did not move back"
e2e_keys Escape
e2e_wait_styled_change "$dialog" || fail "keys: Esc did not close the dialog"
e2e_settle
frame_text=$(e2e_screen)

# Below 80x25 a notice names both sizes; keys typed meanwhile wait for the screen.
tmux -L "$E2E_SOCK" resize-window -t main -x 70 -y 20
e2e_wait_text "at least 80 columns and 25 rows" || fail "resize: no notice"
e2e_screen | tr '\n' ' ' | grep -q "70 columns and 20 rows" || fail "resize: the notice lacks the size found"
tmux -L "$E2E_SOCK" resize-window -t main -x 100 -y 30
e2e_wait_text "$frame_utf8" || fail "resize: the screen did not come back"
# Blank cells may come back with another (invisible) foreground, so the text and the
# command bar's colours are compared.
e2e_wait_text_screen "$frame_text" || fail "resize: the screen is not as it was"
e2e_screen_styled | grep -qF "$(printf '\e[47m Help')" || fail "resize: the command bar lost its colours"
kill -0 "$pid" 2>/dev/null || fail "keys: the program ended on an interrupt key"

# A key typed while the terminal is too small is kept, not lost.
tmux -L "$E2E_SOCK" resize-window -t main -x 60 -y 24
e2e_wait_text "at least 80 columns" || fail "resize: no notice the second time"
e2e_keys F10
tmux -L "$E2E_SOCK" resize-window -t main -x 90 -y 26
e2e_quit none  # the F10 typed while small quits, or opens the menu
e2e_expect_end 0 "keys and resize"
e2e_stop_terminal

# Without a terminal, and for the options, nothing is touched.
e2e_new_dir
(cd "$E2E_DIR" && ./orvik </dev/null >out 2>&1; echo $? >status)
[ "$(cat "$E2E_DIR/status")" = 1 ] && grep -q "does not run on this display" "$E2E_DIR/out" ||
    fail "no terminal: $(cat "$E2E_DIR/out")"
(cd "$E2E_DIR" && ./orvik --help | grep -q "Alt+1" && ./orvik --version | grep -q "^orvik ") ||
    fail "--help or --version"
(cd "$E2E_DIR" && ./orvik --frobnicate 2>err; [ $? = 2 ] && grep -q "unknown option" err) ||
    fail "an unknown option is not an error"
[ ! -e "$E2E_DIR/SHOPLIST.ORV" ] || fail "a file was created without a terminal"
e2e_stop_terminal

e2e_finish
