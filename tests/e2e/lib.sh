# Helpers for the end-to-end tests: the built program in a real terminal (tmux), keys sent with
# send-keys, the screen read with capture-pane, every wait a poll with a deadline.
# Usage in a test: source lib.sh "$@"; then call the helpers; finish with e2e_finish.
set -u

E2E_BIN=$(realpath "${1:?usage: $0 path/to/orvik}")
E2E_FAILS=0
E2E_SOCK=""
E2E_DIR=""
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_CONTEXT=""  # named in every failure, e.g. the terminal and locale of a run

command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

# A home of its own, so a configuration of the developer's (~/.config/orvik/orvik.cfg or under
# XDG_CONFIG_HOME) never reaches the program; the terminal's shell inherits it.
E2E_HOME=$(mktemp -d)
export HOME=$E2E_HOME
unset XDG_CONFIG_HOME

fail() {
    echo "FAIL: ${E2E_CONTEXT:+[$E2E_CONTEXT] }$*" >&2
    if [ -n "$E2E_SOCK" ]; then
        echo "--- screen ---" >&2
        tmux -L "$E2E_SOCK" capture-pane -p -t main >&2 2>/dev/null
        echo "--------------" >&2
    fi
    E2E_FAILS=$((E2E_FAILS + 1))
    return 1
}

# A fresh directory with the program as ./orvik and no message delays.
e2e_new_dir() {
    E2E_DIR=$(mktemp -d)
    ln -s "$E2E_BIN" "$E2E_DIR/orvik"
    printf '[Display]\nPromptDelay=0\n' >"$E2E_DIR/orvik.cfg"
}

# Starts a tmux server of its own (unique socket) with an interactive shell in E2E_DIR.
e2e_start_terminal() {
    local cols=${1:-100} rows=${2:-30}
    E2E_SOCK="orvik-e2e-$$-$RANDOM"
    tmux -L "$E2E_SOCK" -f /dev/null new-session -d -s main -x "$cols" -y "$rows" \
        "cd '$E2E_DIR' && env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
    tmux -L "$E2E_SOCK" set-option -g status off >/dev/null
    tmux -L "$E2E_SOCK" set-option -g remain-on-exit on >/dev/null
    e2e_ctl_start
    e2e_watch_pane
    e2e_wait_text '$' || fail "the shell did not start"
}

e2e_stop_terminal() {
    [ -n "$E2E_SOCK" ] && tmux -L "$E2E_SOCK" kill-server 2>/dev/null
    E2E_SOCK=""
    e2e_ctl_stop
    e2e_unwatch_pane
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
    E2E_DIR=""
}

# tmux commands go through one control-mode client (tmux -C) for the whole run, fed through a
# FIFO, its replies read from a file: a tmux process per key or capture costs more CPU here than
# the program under test. The reply's lines are in E2E_REPLY, trailing newlines dropped as $(...)
# drops them.
E2E_CTL_SOCK=""
e2e_ctl_start() {
    E2E_CTL_DIR=$(mktemp -d)
    mkfifo "$E2E_CTL_DIR/in" || return 0
    : >"$E2E_CTL_DIR/out"
    # The client sits in a session of its own: a client on "main" would change what tmux does
    # there (a bell in a window someone is looking at sets no bell flag).
    tmux -L "$E2E_SOCK" -C new-session -s ctl 'exec sleep 86400' \
        <"$E2E_CTL_DIR/in" >>"$E2E_CTL_DIR/out" 2>/dev/null &
    exec {E2E_CTL_IN}>"$E2E_CTL_DIR/in" {E2E_CTL_OUT}<"$E2E_CTL_DIR/out"
    E2E_CTL_SOCK=$E2E_SOCK
    E2E_CTL_PARTIAL=""
    # The new-session command's own reply comes first; pane output is not wanted on this channel.
    e2e_ctl_reply && e2e_ctl refresh-client -f no-output || e2e_ctl_stop
}
e2e_ctl_stop() {
    [ -n "$E2E_CTL_SOCK" ] || return 0
    exec {E2E_CTL_IN}>&- {E2E_CTL_OUT}<&-
    rm -rf "$E2E_CTL_DIR"
    E2E_CTL_SOCK=""
}
# Reads the next reply block; 1 when tmux answered with an error. A reply that does not come
# within 10 s ends the channel (the commands after it go the old way).
e2e_ctl_reply() {
    local line in_block=0 deadline=$((${EPOCHREALTIME/./} + 10000000))
    E2E_REPLY=""
    while :; do
        if IFS= read -r -u "$E2E_CTL_OUT" line; then
            line=$E2E_CTL_PARTIAL$line
            E2E_CTL_PARTIAL=""
        else
            # The end of what tmux has written so far, maybe in the middle of a line.
            E2E_CTL_PARTIAL+=$line
            if ((${EPOCHREALTIME/./} > deadline)); then
                e2e_ctl_stop
                return 2
            fi
            e2e_nap 0.001
            continue
        fi
        case $in_block,$line in
        0,%begin*) in_block=1 ;;
        1,%end*) break ;;
        1,%error*) in_block=2 && break ;;
        1,*) E2E_REPLY+=$line$'\n' ;;
        esac
    done
    while [[ $E2E_REPLY == *$'\n' ]]; do E2E_REPLY=${E2E_REPLY%$'\n'}; done
    [ $in_block = 1 ]
}
# One tmux command, each word quoted for tmux's own parser.
e2e_ctl() {
    local word command=""
    for word; do command+=" '${word//\'/\'\\\'\'}'"; done
    printf '%s\n' "$command" >&"$E2E_CTL_IN" && e2e_ctl_reply
}
# A tmux command on the run's terminal: through the control client when it serves this terminal.
e2e_tmux() {
    if [ -n "$E2E_CTL_SOCK" ] && [ "$E2E_SOCK" = "$E2E_CTL_SOCK" ]; then
        e2e_ctl "$@"
    else
        E2E_REPLY=$(tmux -L "$E2E_SOCK" "$@")
    fi
}

e2e_keys() { e2e_tmux send-keys -t main "$@"; }

# The scripts wait by polling, and a capture costs tmux and the script a whole screen of text: so
# the terminal's output is copied to a file (pipe-pane), and a capture is taken again only when
# more output has come (or half a second has passed, for what changes a pane without output, such
# as a resize). A poll whose screen cannot have changed costs a read of that file.
E2E_WATCH_SOCK=""
e2e_watch_pane() {
    e2e_unwatch_pane
    E2E_WATCH_FILE=$(mktemp)
    tmux -L "$E2E_SOCK" pipe-pane -t main "cat >>'$E2E_WATCH_FILE'" || return 0
    exec {E2E_WATCH_FD}<"$E2E_WATCH_FILE"
    E2E_WATCH_SOCK=$E2E_SOCK
    E2E_SCREEN_AT=0 E2E_STYLED_AT=0
}
e2e_unwatch_pane() {
    [ -n "$E2E_WATCH_SOCK" ] || return 0
    exec {E2E_WATCH_FD}<&-
    rm -f "$E2E_WATCH_FILE"
    E2E_WATCH_SOCK=""
}
# True when a capture taken at time $1 (microseconds) may no longer show the pane: it is not the
# watched one, output has come since, or the capture is old. Only the shell that owns the watch
# reads its output; a subshell always captures afresh.
e2e_capture_stale() {
    [ "$E2E_SOCK" = "$E2E_WATCH_SOCK" ] && [ "$BASH_SUBSHELL" = 0 ] || return 0
    # Whole blocks at a time: a read by lines or to a delimiter takes a system call per byte.
    local output LC_ALL=C
    read -r -N 16384 -u "$E2E_WATCH_FD" output
    [ -n "$output" ] && E2E_SCREEN_AT=0 E2E_STYLED_AT=0
    local now=${EPOCHREALTIME/./}
    [ $((now - $1)) -gt 500000 ]
}
# The screen's text in E2E_SCREEN; with colours and attributes in E2E_STYLED.
e2e_capture() {
    e2e_capture_stale "$E2E_SCREEN_AT" || return 0
    E2E_SCREEN_AT=${EPOCHREALTIME/./}
    e2e_tmux capture-pane -p -t main
    E2E_SCREEN=$E2E_REPLY
}
e2e_capture_styled() {
    e2e_capture_stale "$E2E_STYLED_AT" || return 0
    E2E_STYLED_AT=${EPOCHREALTIME/./}
    e2e_tmux capture-pane -p -e -t main
    E2E_STYLED=$E2E_REPLY
}
e2e_screen() { e2e_capture && printf '%s\n' "$E2E_SCREEN"; }
# The screen with its colours and attributes, to compare two moments.
e2e_screen_styled() { e2e_capture_styled && printf '%s\n' "$E2E_STYLED"; }
e2e_pane_tty() { tmux -L "$E2E_SOCK" display-message -p -t main '#{pane_tty}'; }
e2e_shell_pid() { tmux -L "$E2E_SOCK" display-message -p -t main '#{pane_pid}'; }

# The one wait: runs the command until it succeeds or E2E_LIMIT seconds (default E2E_TIMEOUT)
# have passed. Checks compare captures in the shell itself: a process per poll is what the
# scripts spend most of their time on, the more so when several run at once.
e2e_poll() {
    local _poll_end=$((SECONDS + ${E2E_LIMIT:-$E2E_TIMEOUT}))
    while [ $SECONDS -le $_poll_end ]; do
        "$@" && return 0
        e2e_nap
    done
    return 1
}
# A short sleep without a process: a read that times out on a pipe nobody writes to.
e2e_nap() {
    [ -n "${E2E_NAP_FD:-}" ] || exec {E2E_NAP_FD}<> <(:)
    read -r -t "${1:-0.02}" -u "$E2E_NAP_FD" _ || true
}

e2e_shows() {
    e2e_capture
    [[ $E2E_SCREEN == *"$1"* ]]
}
e2e_lacks() { ! e2e_shows "$1"; }
e2e_styled_is() { e2e_capture_styled && [ "$E2E_STYLED" = "$1" ]; }
e2e_styled_is_not() { e2e_capture_styled && [ "$E2E_STYLED" != "$1" ]; }
e2e_text_is() { e2e_capture && [ "$E2E_SCREEN" = "$1" ]; }
e2e_bell_rung() { e2e_tmux display-message -p -t main '#{window_bell_flag}' && [ "$E2E_REPLY" = 1 ]; }

# Polls until the screen shows the text (fixed string), or no longer does.
e2e_wait_text() { E2E_LIMIT=${2:-} e2e_poll e2e_shows "$1"; }
e2e_wait_no_text() { E2E_LIMIT=${2:-} e2e_poll e2e_lacks "$1"; }
# Polls until the styled screen equals (or differs from) the given capture.
e2e_wait_styled() { e2e_poll e2e_styled_is "$1"; }
e2e_wait_text_screen() { e2e_poll e2e_text_is "$1"; }
e2e_wait_styled_change() { e2e_poll e2e_styled_is_not "$1"; }
# Polls until the terminal has rung its bell since the window was last looked at.
e2e_wait_bell() { e2e_poll e2e_bell_rung; }
e2e_wait_file() { E2E_LIMIT=${2:-} e2e_poll test -s "$1"; }

# The styled screen once it has stopped changing for 150 ms, in E2E_SETTLED.
e2e_settle() {
    local last="" since=0
    e2e_poll e2e_settle_step
    E2E_SETTLED=$last
}
# One poll of e2e_settle, on its variables.
e2e_settle_step() {
    e2e_capture_styled
    local now=${EPOCHREALTIME/./}
    if [ "$since" = 0 ] || [ "$E2E_STYLED" != "$last" ]; then
        last=$E2E_STYLED
        since=$now
        return 1
    fi
    [ $((now - since)) -ge 150000 ]
}

# Starts Orvik with the given environment words (and the arguments in E2E_ARGS) from a script,
# so its exit status lands in ./status whatever ended it, with the terminal modes before and
# after in ./modes.before and ./modes.after.
e2e_run_orvik() {
    rm -f "$E2E_DIR/status" "$E2E_DIR/modes.before" "$E2E_DIR/modes.after"
    printf 'stty -g >modes.before\nenv %s ./orvik %s\necho $? >status\nstty -g >modes.after\n' \
        "$*" "${E2E_ARGS:-}" >"$E2E_DIR/run.sh"
    e2e_keys "bash run.sh" Enter
}

# Starts Orvik in a UTF-8 xterm and waits for its frame; its process id in $pid. The argument
# names the step in failures.
e2e_start_orvik() {
    e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
    e2e_wait_text '╔══════════' || fail "$1: the frame was not drawn"
    pid=$(e2e_orvik_pid) || fail "$1: no process"
}

# Starts Orvik straight from the interactive shell, as a job that Ctrl-Z can stop.
e2e_run_orvik_as_job() {
    rm -f "$E2E_DIR/status" "$E2E_DIR/modes.before" "$E2E_DIR/modes.after"
    e2e_keys "stty -g >modes.before; env $* ./orvik" Enter
}

# What the terminal emulator itself says: alternate screen, cursor, keypad mode, mouse reporting.
e2e_pane_flags() {
    tmux -L "$E2E_SOCK" display-message -p -t main \
        'alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag} mouse=#{mouse_any_flag}#{mouse_sgr_flag}'
}
e2e_expect_shell_flags() {
    local flags
    flags=$(e2e_pane_flags)
    [ "$flags" = "alternate=0 cursor=1 keypad=0 mouse=00" ] || fail "$1: terminal left with $flags"
}

e2e_orvik_pid() {
    local pid
    e2e_poll e2e_find_orvik && echo "$pid"
}
e2e_find_orvik() {
    pid=$(pgrep -s "$(e2e_shell_pid)" -x orvik | head -n1)
    [ -n "$pid" ]
}

# Waits for the program to end; checks its status and that the terminal has its modes back.
e2e_expect_end() {
    local want=$1 what=$2
    e2e_wait_file "$E2E_DIR/status" && e2e_wait_file "$E2E_DIR/modes.after" ||
        { fail "$what: the program did not end"; return 1; }
    local got
    got=$(cat "$E2E_DIR/status")
    [ "$got" = "$want" ] || fail "$what: exit status $got, expected $want"
    cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.after" ||
        fail "$what: terminal modes not restored ($(cat "$E2E_DIR/modes.before") vs $(cat "$E2E_DIR/modes.after"))"
    e2e_expect_shell_flags "$what"
}

# Quits from either screen: F10 (or the given key; "none" for a key already sent) then Quit
# from the menu when there is one.
e2e_quit() {
    local key=${1:-F10}
    [ "$key" = none ] || e2e_keys "$key"
    e2e_poll e2e_quit_step
    return 0
}
e2e_quit_step() {
    [ -s "$E2E_DIR/status" ] && return 0
    e2e_capture
    [[ $E2E_SCREEN == *Recommend* || $E2E_SCREEN == *"Save  Quit"* ]] || return 1
    e2e_keys q
}

# --- Journeys: typed text, screen rows, the cursor bar, saved files ---

E2E_HERE=$(dirname "${BASH_SOURCE[0]}")

e2e_type() { e2e_tmux send-keys -t main -l "$1"; }

# Forgets an earlier bell: a window's alert flags clear when it becomes current again.
e2e_clear_bell() {
    tmux -L "$E2E_SOCK" new-window -d -t main:9 "sleep 600" 2>/dev/null
    tmux -L "$E2E_SOCK" select-window -t main:9
    tmux -L "$E2E_SOCK" select-window -t main:0
}

# Glyphs as the locale draws them: the frame's side, the list mark, the coupon mark.
e2e_glyphs() {
    case "$1" in
    *UTF-8*) SIDE='║' LISTED='♦' COUPON='‼' ;;
    *) SIDE='x' LISTED='*' COUPON='!' ;;
    esac
}

e2e_row_has() {
    local -a rows
    e2e_capture
    mapfile -t rows <<<"$E2E_SCREEN"
    [[ ${rows[$1 - 1]:-} == *"$2"* ]]
}

# Fails unless screen row ROW comes to hold TEXT (fixed string).
e2e_expect_row() {
    e2e_poll e2e_row_has "$1" "$2" || fail "${3:-row $1}: row $1 lacks '$2'"
}

# Fails unless list line K (0..9, screen row 7 + K) begins with CONTENT, which starts at the
# column after the frame.
e2e_expect_line() { e2e_expect_row $((7 + $1)) "$SIDE$2" "${3:-list line $1}"; }

e2e_expect_text() { e2e_wait_text "$1" || fail "$2: '$1' not shown"; }
e2e_expect_gone() { e2e_wait_no_text "$1" || fail "$2: '$1' still shown"; }

# Screen rows 7..16 (the list) with their colours and attributes, as one capture draws them.
e2e_styled_list() {
    local -a rows
    e2e_capture_styled
    mapfile -t rows <<<"$E2E_STYLED"
    list=("${rows[@]:6:10}")
}

# The list row (7..16) under the cursor bar: the one drawn on a light background, or in reverse
# video without colours; empty when there is none.
E2E_BAR=$'\e\\[([0-9;]*;)?(4[1-7]|7|10[1-7]|48;5;([1-9]|1[0-5]))(;[0-9;]*)?m'
e2e_cursor_row() {
    e2e_find_cursor_row
    echo "$row"
}
# e2e_cursor_row into $row, without a subshell.
e2e_find_cursor_row() {
    local -a list
    local k
    row=""
    e2e_styled_list
    for k in "${!list[@]}"; do
        [[ ${list[k]} =~ $E2E_BAR ]] && { row=$((k + 7)); return 0; }
    done
}

# Fails unless the cursor bar comes to rest on list line K holding NAME.
e2e_expect_cursor() {
    local k=$1 name=$2 what=$3 row
    e2e_poll e2e_cursor_on "$k" "$name" ||
        fail "$what: cursor on row ${row:-none}, expected '$name' on row $((7 + k))"
}
e2e_cursor_on() {
    e2e_find_cursor_row
    [ "$row" = $((7 + $1)) ] && e2e_row_has "$row" "$2"
}

# Fails unless no list line is drawn in the red of the gray-shades colours.
e2e_expect_no_red() {
    local -a list
    local line red=$'\e\\[([0-9;]*;)?(31|41)(;[0-9;]*)?m'
    e2e_styled_list
    for line in "${list[@]}"; do
        [[ $line =~ $red ]] &&
            { fail "$1: list lines still drawn in red"; return 0; }
    done
    return 0
}

# Polls until FILE in the run's directory holds TEXT (fixed string).
e2e_wait_file_text() { e2e_poll grep -qF -- "$2" "$E2E_DIR/$1" 2>/dev/null; }

# The interpreter itself, found once when the script starts (not in the subshells that call
# e2e_orv): a version manager's shim costs a dozen processes a call.
E2E_PYTHON=$(python3 -c 'import sys; print(sys.executable)')
e2e_orv() { PYTHONIOENCODING=utf-8 "$E2E_PYTHON" "$E2E_HERE/orv.py" "$@"; }
e2e_fixture() { e2e_orv fixture "$1" "$E2E_DIR/SHOPLIST.ORV"; }
e2e_dump() { e2e_orv dump "$E2E_DIR/${1:-SHOPLIST.ORV}"; }

# Fails unless the saved inventory reads as the expected text (stdin).
e2e_expect_dump() {
    local got want
    got=$(e2e_dump) || { fail "$1: the inventory file cannot be read"; return 1; }
    want=$(cat)
    [ "$got" = "$want" ] || fail "$1: the inventory file differs:
$(diff <(echo "$want") <(echo "$got"))"
}

# Fails unless FILE in the run's directory holds exactly the expected text (stdin).
e2e_expect_file() {
    local file=$E2E_DIR/$1 what=$2 want
    want=$(mktemp)
    cat >"$want"
    if [ ! -f "$file" ]; then
        fail "$what: no $1"
    elif ! cmp -s "$want" "$file"; then
        fail "$what: $1 differs:
$(diff "$want" "$file")"
    fi
    rm -f "$want"
}

# A line of N copies of a character.
e2e_rule() { printf "%${2}s\n" "" | tr ' ' "$1"; }
# TEXT centred in 80 columns, as the print file's title lines.
e2e_centred() {
    local n=${#1}
    printf '%*s%s%*s\n' $(((80 - n) / 2)) "" "$1" $((80 - n - (80 - n) / 2)) ""
}

e2e_finish() {
    e2e_stop_terminal
    if [ "$E2E_FAILS" -gt 0 ]; then
        echo "$E2E_FAILS check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
trap 'e2e_stop_terminal; rm -rf "$E2E_HOME"' EXIT
