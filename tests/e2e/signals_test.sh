#!/usr/bin/env bash
# Every way of ending or stopping Orvik from outside gives the terminal back as it was found.
source "$(dirname "$0")/lib.sh" "$@"

frame='╔══════════'

start() {
    e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
    e2e_wait_text "$frame" || fail "$1: the frame was not drawn"
    pid=$(e2e_orvik_pid) || fail "$1: no process"
}

e2e_new_dir
e2e_start_terminal

# Ending signals: the terminal restored, then the signal's own ending (status 128 + number).
for sig in TERM HUP INT QUIT SEGV ABRT; do
    start "SIG$sig"
    kill -s "$sig" "$pid"
    e2e_expect_end $((128 + $(kill -l "$sig"))) "SIG$sig"
    e2e_keys C-l
done

# Ctrl-Z suspends with the terminal as it was found; fg brings the screen back.
e2e_run_orvik_as_job TERM=xterm-256color LC_ALL=C.UTF-8
e2e_wait_text "$frame" || fail "Ctrl-Z: the frame was not drawn"
pid=$(e2e_orvik_pid) || fail "Ctrl-Z: no process"
e2e_keys C-z
e2e_wait_text "Stopped" || fail "Ctrl-Z: not stopped"
e2e_expect_shell_flags "Ctrl-Z"
e2e_keys C-l "fg" Enter
e2e_wait_text "$frame" || fail "Ctrl-Z: the screen was not redrawn after fg"
# SIGTSTP from outside does the same.
kill -s TSTP "$pid"
e2e_wait_text "Stopped" || fail "SIGTSTP: not stopped"
e2e_expect_shell_flags "SIGTSTP"
e2e_keys C-l "fg" Enter
e2e_wait_text "$frame" || fail "SIGTSTP: the screen was not redrawn after fg"
e2e_keys C-c
e2e_quit
e2e_wait_text '$ ' || fail "Ctrl-Z: the program did not end"

# Started under a parent in the same job (a script's shell, make): Ctrl-Z stops the whole job, so
# the prompt comes back, and fg brings Orvik back redrawn.
printf 'run:\n\tenv TERM=xterm-256color LC_ALL=C.UTF-8 ./orvik\n' >"$E2E_DIR/Makefile"
for parent in "sh -c 'env TERM=xterm-256color LC_ALL=C.UTF-8 ./orvik; true'" "make -s run"; do
    e2e_keys C-l "$parent" Enter
    e2e_wait_text "$frame" || fail "Ctrl-Z under $parent: the frame was not drawn"
    e2e_keys C-z
    e2e_wait_text "Stopped" || fail "Ctrl-Z under $parent: the job was not stopped"
    e2e_keys C-l
    e2e_wait_text '$ ' || fail "Ctrl-Z under $parent: no prompt"
    e2e_keys "fg" Enter
    e2e_wait_text "$frame" || fail "Ctrl-Z under $parent: not redrawn after fg"
    e2e_quit
    e2e_wait_no_text "$frame" || fail "Ctrl-Z under $parent: the program did not end"
done
e2e_keys "stty -g >modes.after" Enter
e2e_wait_file "$E2E_DIR/modes.after"
cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.after" || fail "Ctrl-Z: terminal modes differ at the end"
e2e_expect_shell_flags "Ctrl-Z, after the quit"

e2e_finish
