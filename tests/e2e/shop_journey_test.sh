#!/usr/bin/env bash
# The shop screen in a real terminal: a whole trip from the inventory through two stores to Done,
# the running totals on screen matching the arithmetic, the purchases settled into the file.
source "$(dirname "$0")/lib.sh" "$@"

# The shop header: items bought, tax, remaining, coupons bought/listed, total.
expect_figures() {
    local what=$1
    e2e_expect_row 2 "$(printf '%-51sTax: $%7.2f' "Items Bought: $2" "$3")" "$what"
    e2e_expect_row 3 "$(printf 'Remaining: $%7.2f    Coupon: $%5.2f/$%5.2f     Total: $%7.2f' \
        "$4" "$5" "$6" "$7")" "$what"
}

journey() {
    local env_words=$1 what
    E2E_CONTEXT=$env_words
    e2e_glyphs "$env_words"
    e2e_new_dir
    e2e_fixture shop
    e2e_start_terminal
    e2e_run_orvik "$env_words"

    what="inventory"
    # 6.36 + 5.30 + (6.36 - 0.50) + 3.50 (not taxable) + 12.72 at the average prices.
    e2e_expect_row 2 "6 Items in Inventory                            5 Items Selected" "$what"
    e2e_expect_row 3 "Manuf. Coupons: \$  0.50    Cost: \$  33.74" "$what"
    e2e_expect_line 2 "${LISTED}Coffee               $COUPON can                    0.00        1.0" "$what"
    # Milk: 5 counted four days ago at 0.25 a day.
    e2e_expect_line 4 "${LISTED}Milk                   gallon                 4.00        4.0" "$what"

    # Store 1: items without an aisle first, then aisles 2, 7, 10; the cursor stays on Apples.
    # Remaining: 5.30 + 3.50 + 7.95 + (6.36 - 0.50) + 11.66 = 34.27.
    what="store 1"
    e2e_keys F9
    e2e_expect_row 1 "SHOPPING AT NoName Store 1" "$what"
    expect_figures "$what" 0/5 0 34.27 0 0.50 0
    e2e_expect_line 0 "${LISTED}    Bread                  loaf                  2.0  ~  5.00" "$what"
    e2e_expect_line 1 "${LISTED}    Eggs                   dozen                 2.0  ~  3.50" "$what"
    e2e_expect_line 2 "${LISTED}  2 Apples                 lb                    3.0     7.50" "$what"
    e2e_expect_line 3 "${LISTED}  7 Coffee               $COUPON can                   1.0  ~  6.00" "$what"
    e2e_expect_line 4 "${LISTED} 10 Milk                   gallon                4.0    11.00" "$what"
    e2e_expect_cursor 2 Apples "$what"

    what="buy Apples at the store's 2.50"
    e2e_keys Space
    expect_figures "$what" 1/5 0.45 26.32 0 0.50 7.95
    e2e_expect_line 2 "   2 Apples                 lb                    3.0     7.50" "$what"
    what="Milk's unit price 2.50 instead of 2.75"
    e2e_keys Down Down
    e2e_expect_cursor 4 Milk "$what"
    e2e_keys F5
    e2e_expect_text "Store's unit price: \$" "$what"
    e2e_type 2.5
    e2e_keys Enter
    e2e_expect_line 4 "${LISTED} 10 Milk                   gallon                4.0    10.00" "$what"
    expect_figures "$what" 1/5 0.45 25.26 0 0.50 7.95
    what="buy Milk"
    e2e_keys Space
    expect_figures "$what" 2/5 1.05 14.66 0 0.50 18.55

    what="Done at store 1"
    e2e_keys F8
    expect_figures "$what" 0/3 0 14.66 0 0.50 0
    e2e_expect_line 0 "${LISTED}    Bread" "$what"
    e2e_expect_line 2 "${LISTED}  7 Coffee" "$what"
    e2e_expect_row 10 "$SIDE                                                              $SIDE" "$what"

    # Store 2 knows no aisles and no prices: name order and the average prices.
    what="store 2"
    e2e_keys F7
    e2e_expect_row 1 "SHOPPING AT NoName Store 2" "$what"
    e2e_expect_line 0 "${LISTED}    Bread" "$what"
    e2e_expect_line 1 "${LISTED}    Coffee               $COUPON can                   1.0  ~  6.00" "$what"
    e2e_expect_cursor 0 Bread "$what"
    what="aisle 3 for Bread"
    e2e_keys F2
    e2e_expect_text "Aisle name/no:" "$what"
    e2e_type 3
    e2e_keys Enter
    e2e_expect_line 2 "${LISTED}  3 Bread                  loaf                  2.0  ~  5.00" "$what"
    e2e_expect_cursor 2 Bread "$what"
    what="buy Bread at the average price"
    e2e_keys Space
    e2e_expect_line 2 "   3 Bread                  loaf                  2.0     5.00" "$what"
    expect_figures "$what" 1/3 0.30 9.36 0 0.50 5.30
    what="Coffee's total price 5.40"
    e2e_keys Home
    e2e_expect_cursor 0 Coffee "$what"
    e2e_keys F6
    e2e_expect_text "Store's total price: \$" "$what"
    e2e_type 5.40
    e2e_keys Enter
    e2e_expect_line 0 "${LISTED}    Coffee               $COUPON can                   1.0     5.40" "$what"
    # 5.40 + 0.324 tax - 0.50 coupon + 3.50 of eggs.
    expect_figures "$what" 1/3 0.30 8.724 0 0.50 5.30
    what="buy Coffee"
    e2e_keys Space
    # Tax 0.30 + 0.324; total 5.30 + 5.724 less the coupon of 0.50.
    expect_figures "$what" 2/3 0.624 3.50 0.50 0.50 10.524
    what="three eggs"
    e2e_keys Down
    e2e_expect_cursor 1 Eggs "$what"
    e2e_type +
    e2e_expect_line 1 "${LISTED}    Eggs                   dozen                 3.0  ~  5.25" "$what"
    expect_figures "$what" 2/3 0.624 5.25 0.50 0.50 10.524
    e2e_keys Space
    expect_figures "$what" 3/3 0.624 0 0.50 0.50 15.774

    # Done with everything bought: back to the inventory, on the item last under the cursor.
    what="Done at store 2"
    e2e_keys F8
    e2e_expect_row 1 "INVENTORY" "$what"
    e2e_expect_row 2 "6 Items in Inventory                            0 Items Selected" "$what"
    e2e_expect_row 3 "Manuf. Coupons: \$  0.00    Cost: \$   0.00" "$what"
    e2e_expect_line 0 " Apples                 lb                     4.00           " "$what"
    e2e_expect_line 1 " Bread                  loaf                   2.00           " "$what"
    e2e_expect_line 2 " Coffee                 can                    1.00           " "$what"
    e2e_expect_line 3 " Eggs                   dozen                  3.00           " "$what"
    e2e_expect_line 4 " Milk                   gallon                 6.00           " "$what"
    e2e_expect_cursor 3 Eggs "$what"

    # Quit from the (now empty) shop screen's menu, saving on the way out.
    what="quit with saving"
    e2e_keys F9
    e2e_expect_row 1 "SHOPPING AT NoName Store 2" "$what"
    expect_figures "$what" 0/0 0 0 0 0 0
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what"
    e2e_type q
    e2e_expect_text "Do you want to save changes (y/n)?" "$what"
    e2e_type y
    e2e_keys Enter
    e2e_expect_end 0 "$what"

    # Apples: bought 3 at 2.50 over a stock of 1 counted today: average (2.00 + 2.50) / 2, stock 4,
    # the rate kept. Milk: its estimate 4 above the buy level counts as 2, so 3 were used in 4 days
    # (0.75 a day, averaged with 0.25), stock 2 + 4. Coffee: coupon used, average (6.00 + 5.40) / 2.
    e2e_expect_dump "$what" <<'EOF'
signature=A439,00CA version=1.00 items=6 length=ok days=7 tax=0.06 shades=1
stores=NoName Store 1|NoName Store 2|NoName Store 3|NoName Store 4|NoName Store 5
Apples|lb tax=1 avg=2.25 stock=4 day=+0 below=4 rate=0.5 status=0 qty=0 s1=2/2.5/0
Bread|loaf tax=1 avg=2.5 stock=2 day=+0 below=1 rate=0.5 status=0 qty=0 s2=3/2.5/0
Coffee|can tax=1 avg=5.7 stock=1 day=+0 below=1 rate=0.125 status=0 qty=0 s1=7/0/0 s2=/5.4/0
Eggs|dozen tax=0 avg=1.75 stock=3 day=+0 below=1 rate=0.25 status=0 qty=0 s2=/1.75/0
Milk|gallon tax=1 avg=2.75 stock=6 day=+0 below=2 rate=0.5 status=0 qty=0 s1=10/2.5/0
Salt|box tax=1 avg=0.5 stock=1 day=+0 below=0 rate=0 status=0 qty=0
EOF
    e2e_stop_terminal
}

journey "TERM=screen-256color LC_ALL=C"
journey "TERM=xterm-256color LC_ALL=C.UTF-8 NO_COLOR=1"
journey "TERM=linux LC_ALL=C.UTF-8 NO_COLOR=1"

e2e_finish
