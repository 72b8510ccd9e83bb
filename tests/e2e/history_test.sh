#!/usr/bin/env bash
# The purchase history in a real terminal: Alt+H over the list shows the item's purchases and
# leaves the screen exactly as it was; a Done saved appends its lines; --history draws its bars,
# in ASCII where the locale is not UTF-8.
source "$(dirname "$0")/lib.sh" "$@"

e2e_new_dir
e2e_fixture shop
cat >"$E2E_DIR/SHOPLIST.ORV.history" <<'LINES'
date (orvik history 1),store,store name,item,quantity,unit price,store coupon,maker coupon,tax,total
2026-10-04,1,NoName Store 1,Apples,2,2.4,0,0,0.14,4.94
2026-11-20,1,NoName Store 1,Apples,3,2.5,0,0,0.45,7.95
2026-11-20,2,Müller; Markt,Tea,1,3.5,0,0,0.00,3.50
LINES
e2e_start_terminal
e2e_start_orvik "start"
e2e_capture_styled
before=$E2E_STYLED

e2e_keys M-h
e2e_wait_text "Purchases of Apples" || fail "Alt+H: no pop-up
$(e2e_screen)"
e2e_expect_text "2026-11-20 NoName Store 1           3 x   2.50" "Alt+H: the latest purchase"
e2e_expect_text "NoName Store 1       ░█" "Alt+H: the price chart"
e2e_expect_text "Lowest 2.40   highest 2.50" "Alt+H: the prices"
e2e_keys Escape
e2e_wait_styled "$before" || fail "Alt+H then Esc: the screen is not as it was
$(diff <(echo "$before") <(echo "$E2E_STYLED"))"

# To the shop, Bread (first, without an aisle) bought at its average price, Done, Save, Quit.
e2e_keys F9
e2e_wait_text "SHOPPING AT" || fail "F9: no shop screen"
e2e_keys Home Space F8
e2e_wait_text "Items Bought: 0/4" || fail "Done: the list was not booked
$(e2e_screen)"
e2e_keys F10 s
e2e_quit
e2e_expect_end 0 "quit"
today=$(date +%F)
# Bread had no price at the store: its average stood in, an estimate. The first-version file the
# journey began with is now of the second version, whole.
tail -n 1 "$E2E_DIR/SHOPLIST.ORV.history" |
    grep -qx "$today,1,NoName Store 1,Bread,2,2.5,0,0,0.30,5.30,estimated" ||
    fail "the saved Done's line: $(tail -n 1 "$E2E_DIR/SHOPLIST.ORV.history")"
head -n 1 "$E2E_DIR/SHOPLIST.ORV.history" | grep -q '^date (orvik history 2),.*,total,price$' ||
    fail "the history's version: $(head -n 1 "$E2E_DIR/SHOPLIST.ORV.history")"

e2e_keys C-l "env LC_ALL=C.UTF-8 ./orvik --history --months 3" Enter
e2e_wait_text "Last trips" || fail "--history: no report
$(e2e_screen)"
e2e_expect_text "██ NoName Store 1" "--history: the legend in blocks"
e2e_keys C-l "env LC_ALL=C ./orvik --history --months 3" Enter
e2e_wait_text "## NoName Store 1" || fail "--history: no ASCII bars in the C locale
$(e2e_screen)"
# The names as the full screen shows them there, in line with the rest; a day's later trip first.
e2e_expect_text "2026-11-20  Muller; Markt          1 item       3.50
2026-11-20  NoName Store 1         1 item       7.95" "--history: the trips in the C locale"
e2e_finish
