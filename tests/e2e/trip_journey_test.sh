#!/usr/bin/env bash
# A whole trip in a real terminal, from an empty directory: items added, a list recommended,
# shopping through two stores to Done, the list printed, options and coupons changed, saved,
# quit, and everything found as it was left after a restart.
source "$(dirname "$0")/lib.sh" "$@"

expect_figures() {
    local what=$1
    e2e_expect_row 2 "$(printf '%-51sTax: $%7.2f' "Items Bought: $2" "$3")" "$what"
    e2e_expect_row 3 "$(printf 'Remaining: $%7.2f    Coupon: $ 0.00/$ 0.00     Total: $%7.2f' \
        "$4" "$5")" "$what"
}

# One trip under the given environment; PATE is the third item's name as it can be typed there.
trip() {
    local env_words=$1 pate=$2 what
    E2E_CONTEXT=$env_words
    e2e_glyphs "$env_words"
    e2e_new_dir
    e2e_start_terminal
    e2e_run_orvik "$env_words"

    what="$env_words: new inventory"
    e2e_expect_row 2 "0 Items in Inventory" "$what"
    [ "$(stat -c %s "$E2E_DIR/SHOPLIST.ORV")" = 161 ] || fail "$what: no new inventory file"

    what="$env_words: add three items"
    e2e_keys F2
    e2e_expect_text "Name:" "$what"
    e2e_type Oranges
    e2e_keys Tab
    e2e_type bag
    e2e_keys Tab 1 Tab 3 Tab 2 Tab y Tab 0.5 Tab F2
    e2e_expect_text "Name:                          Unit:                     " "$what: F2 gives an empty form"
    e2e_type Bread
    e2e_keys Tab
    e2e_type loaf
    e2e_keys Tab Tab 2.5 Tab 1 Tab y Tab 0.25 Tab F2
    e2e_expect_text "Name:                          Unit:                     " "$what: F2 gives an empty form"
    e2e_type "$pate"
    e2e_keys Tab
    e2e_type tin
    e2e_keys Tab 2 Tab 4.5 Tab 1 Tab F10
    e2e_expect_gone "Name:" "$what"
    e2e_expect_row 2 "3 Items in Inventory" "$what"
    e2e_expect_line 0 " Bread                  loaf                   0.00           " "$what"
    e2e_expect_line 1 " Oranges                bag                    1.00           " "$what"
    e2e_expect_line 2 " $pate                   tin                    2.00           " "$what"
    e2e_expect_cursor 2 "$pate" "$what"

    # Oranges 1 - 7 x 0.5 = -2.5 below 2: buy 5 (15.90 with tax); Bread 0 - 1.75: buy 3 (7.95).
    what="$env_words: Recommend"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear" "$what"
    e2e_type r
    e2e_expect_row 2 "3 Items in Inventory                            2 Items Selected" "$what"
    e2e_expect_row 3 "Cost: \$  23.85" "$what"
    e2e_expect_line 0 "${LISTED}Bread                  loaf                   0.00        3.0" "$what"
    e2e_expect_line 1 "${LISTED}Oranges                bag                    1.00        5.0" "$what"
    what="$env_words: two tins by hand"
    e2e_keys Space
    e2e_expect_text "Quantity to buy:" "$what"
    e2e_type 2
    e2e_keys Enter
    e2e_expect_line 2 "${LISTED}$pate                   tin                    2.00        2.0" "$what"
    e2e_expect_row 2 "3 Items Selected" "$what"
    e2e_expect_row 3 "Cost: \$  32.85" "$what"

    what="$env_words: store 1"
    e2e_keys F9
    e2e_expect_row 1 "SHOPPING AT NoName Store 1" "$what"
    expect_figures "$what" 0/3 0 32.85 0
    e2e_expect_cursor 2 "$pate" "$what"
    e2e_keys Up F5
    e2e_expect_text "Store's unit price" "$what"
    e2e_type 2.8
    e2e_keys Enter
    e2e_expect_line 1 "${LISTED}    Oranges                bag                   5.0    14.00" "$what"
    e2e_keys Space
    expect_figures "$what" 1/3 0.84 16.95 14.84
    e2e_keys F8
    expect_figures "$what: Done" 0/2 0 16.95 0
    e2e_expect_line 1 "${LISTED}    $pate" "$what: Done"

    what="$env_words: store 2"
    e2e_keys F7
    e2e_expect_row 1 "SHOPPING AT NoName Store 2" "$what"
    e2e_expect_cursor 0 Bread "$what"
    e2e_keys Space Down Space
    expect_figures "$what" 2/2 0.45 0 16.95

    what="$env_words: Print"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what"
    e2e_type p
    e2e_wait_file_text SHOPLIST.PRN "Total No. of Items" && e2e_wait_text "SHOPPING AT NoName Store 2" &&
        e2e_expect_gone "Printing" "$what"
    {
        e2e_centred "Orvik The Shopping Assistant"
        e2e_centred "Shopping List for NoName Store 2"
        printf '\n\n'
        echo "Aisle   Item                    Unit               Quant    Price   Total"
        e2e_rule = 74
        echo "     Bread                   loaf                   3.0    \$ 2.50  \$  7.95"
        echo "     $pate                    tin                    2.0    \$ 4.50  \$  9.00"
        e2e_rule = 74
        echo "Total No. of Items: 2  Total Cost: \$   0.00"
    } | e2e_expect_file SHOPLIST.PRN "$what"

    # Oranges: average (3.00 + 2.80) / 2, stock 1 + 5. Bread: stock 0 + 3. The tins: 2 on hand
    # above the buy level of 1 count as 1, so 1 + 2.
    what="$env_words: Done with everything bought"
    e2e_keys F8
    e2e_expect_row 1 "INVENTORY" "$what"
    e2e_expect_row 2 "3 Items in Inventory                            0 Items Selected" "$what"
    e2e_expect_line 0 " Bread                  loaf                   3.00           " "$what"
    e2e_expect_line 1 " Oranges                bag                    6.00           " "$what"
    e2e_expect_line 2 " $pate                   tin                    3.00           " "$what"

    what="$env_words: Options"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear" "$what"
    e2e_type o
    e2e_expect_text "Days Between Shoppings: 07" "$what"
    e2e_type 14
    e2e_keys Enter Enter Enter
    e2e_type Market
    e2e_keys Enter F10
    e2e_expect_gone "Days Between Shoppings" "$what"
    e2e_expect_row 3 "Shopping for 14 Days" "$what"

    what="$env_words: Coupons"
    e2e_keys Home F4
    e2e_expect_text "Market              \$" "$what"
    e2e_type 0.35
    e2e_keys Enter F10
    e2e_expect_gone "Manufacturer" "$what"
    e2e_expect_line 0 " Bread                $COUPON loaf" "$what"

    what="$env_words: About"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear" "$what"
    e2e_type a
    e2e_expect_text "Release 1.00" "$what"
    e2e_keys Space
    e2e_expect_gone "Release 1.00" "$what"

    what="$env_words: Save and quit"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear" "$what"
    e2e_type s
    e2e_expect_gone "Recommend  Clear" "$what"
    e2e_quit F10
    e2e_expect_end 0 "$what"
    e2e_expect_dump "$what" <<EOF
signature=A439,00CA version=1.00 items=3 length=ok days=14 tax=0.06 shades=1
stores=Market|NoName Store 2|NoName Store 3|NoName Store 4|NoName Store 5
Bread|loaf tax=1 avg=2.5 stock=3 day=+0 below=1 rate=0.25 status=0 qty=0 manuf=0.35 s2=/2.5/0
Oranges|bag tax=1 avg=2.9 stock=6 day=+0 below=2 rate=0.5 status=0 qty=0 s1=/2.8/0
$pate|tin tax=0 avg=4.5 stock=3 day=+0 below=1 rate=0 status=0 qty=0 s2=/4.5/0
EOF

    what="$env_words: restart"
    e2e_run_orvik "$env_words"
    e2e_expect_row 2 "3 Items in Inventory                            0 Items Selected" "$what"
    e2e_expect_row 3 "Shopping for 14 Days" "$what"
    e2e_expect_line 0 " Bread                $COUPON loaf                   3.00           " "$what"
    e2e_expect_line 2 " $pate                   tin                    3.00           " "$what"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear" "$what"
    e2e_type o
    e2e_expect_text "Days Between Shoppings: 14" "$what"
    e2e_expect_text "Store #1: Market" "$what"
    e2e_keys F9
    e2e_expect_gone "Days Between Shoppings" "$what"
    e2e_quit F10
    e2e_expect_end 0 "$what"
    e2e_stop_terminal
}

trip "TERM=xterm-256color LC_ALL=C.UTF-8" "Pâté"
trip "TERM=linux LC_ALL=C NO_COLOR=1" "Pate"
trip "TERM=screen-256color LC_ALL=C.UTF-8" "Pâté"

e2e_finish
