#!/usr/bin/env bash
# A run killed outright (kill -9, as a power cut or a flat battery ends it) loses no store's
# Done: the recovery copy holds it from the moment the screen shows it, and the next start
# offers it back; taken and saved, the purchase is in the inventory and its history. Each round
# kills at a random moment after the Done, with keys still arriving; ORVIK_KILLS rounds (a few
# here; `make kills` runs 200), from ORVIK_KILL_SEED.
source "$(dirname "$0")/lib.sh" "$@"

kills=${ORVIK_KILLS:-3}
seed=${ORVIK_KILL_SEED:-$$}
RANDOM=$seed
echo "killed runs: $kills rounds, seed $seed"

e2e_new_dir
e2e_start_terminal
printf '[Display]\nPromptDelay=0\n' >"$E2E_DIR/orvik.cfg"

for ((round = 1; round <= kills; round++)); do
    what="round $round"
    rm -f "$E2E_DIR"/SHOPLIST.ORV*
    e2e_orv fixture shop "$E2E_DIR/SHOPLIST.ORV"
    e2e_start_orvik "$what"
    e2e_keys F9
    e2e_wait_text "Items Bought: 0/5" || { fail "$what: the shop screen"; break; }
    # The first item in store 1's order bought, and the store done.
    e2e_keys Space
    e2e_wait_text "Items Bought: 1/5" || { fail "$what: nothing bought"; break; }
    e2e_keys F8
    e2e_wait_text "Items Bought: 0/4" || { fail "$what: the Done did not show"; break; }
    # More keys on their way (a quantity up, an item bought) as the process is killed.
    case $((RANDOM % 3)) in
        0) ;;
        1) e2e_keys = ;;
        2) e2e_keys Space = ;;
    esac
    sleep "0.$(printf '%03d' $((RANDOM % 300)))"
    kill -9 "$pid"
    e2e_wait_file "$E2E_DIR/status" || { fail "$what: the run did not end"; break; }
    # Keys the killed run never read reach the shell: a fresh line first.
    e2e_keys C-c
    e2e_keys "stty sane; tput rmcup; clear" Enter
    e2e_wait_text '$' || fail "$what: no shell after the kill"
    [ -f "$E2E_DIR/SHOPLIST.ORV.recovery" ] || { fail "$what: no recovery copy"; break; }
    ls "$E2E_DIR"/SHOPLIST.ORV.save* >/dev/null 2>&1 && fail "$what: an emergency copy was made"

    # The next start offers the Done back; taken and saved, it is booked.
    e2e_run_orvik TERM=xterm-256color LC_ALL=C.UTF-8
    e2e_wait_text "Open these unsaved changes (y/n)?" ||
        { fail "$what: the killed run's Done was not offered"; break; }
    e2e_keys y Enter
    e2e_wait_text "Items in Inventory" || { fail "$what: the copy did not open"; break; }
    e2e_keys F10 s
    e2e_wait_no_text "Do you want" || true
    e2e_keys F10 q
    e2e_expect_end 0 "$what: the save and quit"
    [ -f "$E2E_DIR/SHOPLIST.ORV.recovery" ] && fail "$what: the recovery copy outlived the save"
    booked=$(grep -c ',NoName Store 1,' "$E2E_DIR/SHOPLIST.ORV.history" 2>/dev/null)
    [ "${booked:-0}" -ge 1 ] || fail "$what: the Done's purchase is not in the history"
    [ "$(e2e_orv dump "$E2E_DIR/SHOPLIST.ORV" | grep -c 'status=0')" -ge 2 ] ||
        fail "$what: the bought item is still on the list"
    [ "$E2E_FAILS" -gt 0 ] && break
done

e2e_finish
