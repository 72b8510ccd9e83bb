#!/usr/bin/env bash
# The dialogs and the print file in a real terminal: options and store names changed from both
# menus, coupons edited from both screens, the list printed, saved, and everything found again
# after a restart.
source "$(dirname "$0")/lib.sh" "$@"

journey() {
    local env_words=$1 what
    E2E_CONTEXT=$env_words
    e2e_glyphs "$env_words"
    e2e_new_dir
    e2e_fixture shop
    e2e_start_terminal
    e2e_run_orvik "$env_words"

    what="Options from the inventory menu"
    e2e_expect_row 3 "Shopping for 7 Days" "$what"
    e2e_expect_cursor 0 Apples "$what"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear  Save  Quit  Options" "$what"
    e2e_type o
    e2e_expect_text "Days Between Shoppings: 07" "$what"
    e2e_expect_text "Tax Rate:  6.00%" "$what"
    e2e_expect_text "Use Shades of Gray (y/n): Y" "$what"
    e2e_type 10
    e2e_keys Enter
    e2e_type 8
    e2e_keys Enter
    e2e_type n
    e2e_keys Enter
    e2e_type "Fresh Mart"
    e2e_keys Enter
    e2e_expect_text "Store #1: Fresh Mart" "$what"
    e2e_expect_text "Tax Rate:  8.00%" "$what"
    e2e_keys F10
    e2e_expect_gone "Days Between Shoppings" "$what"
    # The longer figure leaves nothing of the old text; the list loses its red.
    e2e_expect_row 3 "Shopping for 10 Days   Manuf. Coupons:" "$what"
    e2e_expect_no_red "$what"

    # Apples' coupons: 0.40 from the maker, 0.25 at Fresh Mart. The cost is taken again with the
    # new tax: 6.08 + 5.40 + 5.98 + 3.50 + 12.96 = 33.92; the makers' coupons 0.40 + 0.50.
    what="Coupons from the inventory"
    e2e_keys F4
    e2e_expect_text "Manufacturer" "$what"
    e2e_expect_text "Fresh Mart          \$" "$what"
    e2e_type 0.40
    e2e_keys Enter
    e2e_type 0.25
    e2e_keys Enter F10
    e2e_expect_gone "Manufacturer" "$what"
    e2e_expect_line 0 "${LISTED}Apples               $COUPON lb" "$what"
    e2e_expect_row 3 "Shopping for 10 Days   Manuf. Coupons: \$  0.90    Cost: \$  33.92" "$what"

    # From the shop screen, for Eggs: 0.30 at Fresh Mart. Coupons counted at this store:
    # 0.30 + 0.65 + 0.50; remaining 5.40 + 3.20 + 7.45 + 5.98 + 11.88 with 8 % tax.
    what="Coupons from the shop"
    e2e_keys F9
    e2e_expect_row 1 "SHOPPING AT Fresh Mart" "$what"
    e2e_expect_cursor 2 Apples "$what"
    e2e_keys Up
    e2e_expect_cursor 1 Eggs "$what"
    e2e_keys F4
    e2e_expect_text "Manufacturer" "$what"
    e2e_keys Enter
    e2e_type 0.30
    e2e_keys Enter F10
    e2e_expect_gone "Manufacturer" "$what"
    e2e_expect_line 1 "${LISTED}    Eggs                 $COUPON dozen" "$what"
    e2e_expect_row 3 "Remaining: \$  33.91    Coupon: \$ 0.00/\$ 1.45" "$what"

    what="Print"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what"
    e2e_type p
    e2e_wait_file_text SHOPLIST.PRN "Net Payment" && e2e_wait_text "Fresh Mart" &&
        e2e_expect_gone "Printing" "$what"
    {
        e2e_centred "Orvik The Shopping Assistant"
        e2e_centred "Shopping List for Fresh Mart"
        printf '\n\n'
        echo "Aisle   Item                    Unit               Quant    Price   Total"
        e2e_rule = 74
        cat <<'EOF'
     Bread                   loaf                   2.0  ≈ $ 2.50  $  5.40
     Eggs                  ! dozen                  2.0  ≈ $ 1.75  $  3.50
  2  Apples                ! lb                     3.0    $ 2.50  $  8.10
  7  Coffee                ! can                    1.0  ≈ $ 6.00  $  6.48
 10  Milk                    gallon                 4.0    $ 2.75  $ 11.88
EOF
        e2e_rule = 74
        cat <<'EOF'
Total No. of Items: 5  Total Cost: $  35.36

Coupons:
  Item               Manuf. Coupon  Store Coupon  Total
EOF
        e2e_rule - 55
        cat <<'EOF'
Eggs                   0.00            0.30        0.30
Apples                 0.40            0.25        0.65
Coffee                 0.50            0.00        0.50

Total Coupons: $  1.45; Net Payment: $  33.91
EOF
    } | e2e_expect_file SHOPLIST.PRN "$what"

    # Store 2 renamed from the shop menu: Alt+S goes from one store field to the next.
    what="Options from the shop menu"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what"
    e2e_type o
    e2e_expect_text "Store #1: Fresh Mart" "$what"
    e2e_keys M-s M-s
    e2e_type "Corner Shop"
    e2e_keys Enter
    e2e_expect_text "Store #2: Corner Shop" "$what"
    e2e_keys F10
    e2e_expect_gone "Days Between Shoppings" "$what"
    e2e_expect_row 1 "SHOPPING AT Fresh Mart" "$what"
    e2e_keys F7
    e2e_expect_row 1 "SHOPPING AT Corner Shop" "$what"

    what="Save and quit"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what"
    e2e_type s
    e2e_expect_gone "Save  Quit  Options  Print" "$what"
    e2e_quit F10
    e2e_expect_end 0 "$what"
    e2e_expect_dump "$what" <<'EOF'
signature=A439,00CA version=1.00 items=6 length=ok days=10 tax=0.08 shades=0
stores=Fresh Mart|Corner Shop|NoName Store 3|NoName Store 4|NoName Store 5
Apples|lb tax=1 avg=2 stock=1 day=+0 below=4 rate=0.5 status=1 qty=3 manuf=0.4 s1=2/2.5/0.25
Bread|loaf tax=1 avg=2.5 stock=0 day=+0 below=1 rate=0.5 status=1 qty=2
Coffee|can tax=1 avg=6 stock=0 day=+0 below=1 rate=0.125 status=1 qty=1 manuf=0.5 s1=7/0/0
Eggs|dozen tax=0 avg=1.75 stock=0 day=+0 below=1 rate=0.25 status=1 qty=2 s1=/0/0.3
Milk|gallon tax=1 avg=3 stock=5 day=-4 below=2 rate=0.25 status=1 qty=4 s1=10/2.75/0
Salt|box tax=1 avg=0.5 stock=1 day=+0 below=0 rate=0 status=0 qty=0
EOF

    what="restart"
    e2e_run_orvik "$env_words"
    e2e_expect_row 3 "Shopping for 10 Days   Manuf. Coupons: \$  0.90    Cost: \$  33.92" "$what"
    e2e_expect_cursor 0 Apples "$what"
    e2e_expect_no_red "$what"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear  Save  Quit  Options" "$what"
    e2e_type o
    e2e_expect_text "Days Between Shoppings: 10" "$what"
    e2e_expect_text "Tax Rate:  8.00%" "$what"
    e2e_expect_text "Use Shades of Gray (y/n): N" "$what"
    e2e_expect_text "Store #1: Fresh Mart" "$what"
    e2e_expect_text "Store #2: Corner Shop" "$what"
    e2e_keys F9
    e2e_expect_gone "Days Between Shoppings" "$what"
    e2e_keys F4
    e2e_expect_text "Manufacturer        \$ 0.40" "$what"
    e2e_expect_text "Fresh Mart          \$ 0.25" "$what"
    e2e_expect_text "Corner Shop         \$      " "$what"
    e2e_keys F9
    e2e_expect_gone "Manufacturer" "$what"
    e2e_quit F10
    e2e_expect_end 0 "$what"
    e2e_stop_terminal
}

journey "TERM=linux LC_ALL=C.UTF-8"
journey "TERM=xterm-256color LC_ALL=C NO_COLOR=1"
journey "TERM=tmux-256color LC_ALL=C NO_COLOR=1"

e2e_finish
