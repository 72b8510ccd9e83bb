#!/usr/bin/env bash
# The inventory screen in a real terminal: a 25-item inventory, moved through, paged, searched,
# recommended and saved; the screen and the saved file agree with the stock arithmetic.
source "$(dirname "$0")/lib.sh" "$@"

journey() {
    local env_words=$1 what
    E2E_CONTEXT=$env_words
    e2e_glyphs "$env_words"
    e2e_new_dir
    e2e_fixture inv25
    e2e_start_terminal
    e2e_run_orvik "$env_words"

    what="start"
    e2e_expect_row 2 "25 Items in Inventory                           0 Items Selected" "$what"
    e2e_expect_row 3 "Shopping for 7 Days    Manuf. Coupons: \$  0.00    Cost: \$   0.00" "$what"
    # Apples: stock 3 counted two days ago, using 0.5 a day.
    e2e_expect_line 0 " Apples                 lb                     2.00           " "$what"
    e2e_expect_line 9 " Cookies                box                    9.00           " "$what"
    e2e_expect_cursor 0 Apples "$what"

    what="Down to the window's last line"
    e2e_keys Down Down Down Down Down Down Down Down Down
    e2e_expect_cursor 9 Cookies "$what"
    what="Down past it scrolls by one"
    e2e_keys Down
    e2e_expect_cursor 9 Eggs "$what"
    e2e_expect_line 0 " Bananas" "$what"
    what="Up past the top scrolls back"
    e2e_keys Up Up Up Up Up Up Up Up Up Up
    e2e_expect_cursor 0 Apples "$what"
    e2e_expect_line 1 " Bananas" "$what"

    what="PgDn"
    e2e_keys NPage
    e2e_expect_cursor 0 Eggs "$what"
    e2e_expect_line 9 " Potatoes" "$what"
    what="PgDn near the end"
    e2e_keys NPage
    e2e_expect_cursor 0 Rice "$what"
    e2e_expect_line 4 " Tea" "$what"
    e2e_expect_row 12 "$SIDE                                                              $SIDE" "$what"
    what="PgDn at the end"
    e2e_keys NPage
    e2e_expect_cursor 4 Tea "$what"
    what="PgUp"
    e2e_keys PPage
    e2e_expect_cursor 0 Juice "$what"
    what="End"
    e2e_keys End
    e2e_expect_cursor 9 Tea "$what"
    e2e_expect_line 0 " Lettuce" "$what"
    what="Home"
    e2e_keys Home
    e2e_expect_cursor 0 Apples "$what"

    # Type-ahead: p finds Pasta, po Potatoes; x matches nothing, beeps and is taken back.
    what="Locating"
    e2e_type p
    e2e_expect_row 5 "Locating: p" "$what"
    e2e_expect_cursor 0 Pasta "$what"
    e2e_type o
    e2e_expect_cursor 1 Potatoes "$what"
    e2e_clear_bell
    e2e_type x
    e2e_wait_bell || fail "$what: no bell for a name that matches nothing"
    e2e_expect_row 5 "Locating: po " "$what"
    e2e_expect_cursor 1 Potatoes "$what"
    e2e_keys Enter
    e2e_expect_row 5 "Item                 Unit                In Stock   To Buy" "$what: Enter closes the box"
    e2e_expect_cursor 1 Potatoes "$what: Enter only closes the box"

    # Recommend: over the 7 days to the next trip Apples falls to -1.5 (buy 6), Bananas to 0.25
    # below 1 (buy 1), Carrots stays 0 below 2 (2), Chicken -1 (3), Coffee 0.125 (1), Eggs 0.25 (1),
    # Juice -4 (6), Milk -2.5 (4), Tea 1 below 2 (1); Jam ends exactly at its level and is not
    # listed. Cost: 64.00 of goods, 62.50 of them taxable at 6 %: 64.00 + 3.75 = 67.75.
    what="Recommend"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear  Save  Quit  Options" "$what"
    e2e_type r
    e2e_expect_row 2 "25 Items in Inventory                           9 Items Selected" "$what"
    e2e_expect_row 3 "Shopping for 7 Days    Manuf. Coupons: \$  0.00    Cost: \$  67.75" "$what"
    e2e_expect_line 6 "${LISTED}Tea                    box                    1.00        1.0" "$what"
    e2e_expect_line 1 " Potatoes               lb                    10.00           " "$what"
    e2e_expect_cursor 1 Potatoes "$what"
    e2e_keys Home
    e2e_expect_cursor 0 Apples "$what"
    e2e_expect_line 0 "${LISTED}Apples                 lb                     2.00        6.0" "$what"
    e2e_expect_line 1 "${LISTED}Bananas                bunch                  2.00        1.0" "$what"
    e2e_expect_line 2 " Bread                  loaf                   1.00           " "$what"
    e2e_expect_line 4 "${LISTED}Carrots                lb                     0.00        2.0" "$what"
    e2e_expect_line 7 "${LISTED}Chicken                lb                     6.00        3.0" "$what"
    e2e_expect_line 8 "${LISTED}Coffee                 can                    1.00        1.0" "$what"
    e2e_keys NPage
    e2e_expect_cursor 0 Eggs "$what"
    e2e_expect_line 0 "${LISTED}Eggs                   dozen                  2.00        1.0" "$what"
    e2e_expect_line 3 " Jam                    jar                    1.00           " "$what"
    e2e_expect_line 4 "${LISTED}Juice                  carton                 3.00        6.0" "$what"
    e2e_expect_line 6 "${LISTED}Milk                   gallon                 1.00        4.0" "$what"

    what="Save"
    e2e_keys F10
    e2e_expect_text "Recommend  Clear  Save  Quit  Options" "$what"
    e2e_type s
    e2e_expect_row 2 "25 Items in Inventory" "$what: the menu did not close"
    e2e_expect_dump "$what" <<'EOF'
signature=A439,00CA version=1.00 items=25 length=ok days=7 tax=0.06 shades=1
stores=NoName Store 1|NoName Store 2|NoName Store 3|NoName Store 4|NoName Store 5
Apples|lb tax=1 avg=2 stock=3 day=-2 below=4 rate=0.5 status=1 qty=6
Bananas|bunch tax=1 avg=1.5 stock=2 day=+0 below=1 rate=0.25 status=1 qty=1
Bread|loaf tax=1 avg=2.5 stock=1 day=+0 below=0 rate=0 status=0 qty=0
Butter|lb tax=1 avg=3 stock=5 day=+0 below=1 rate=0.25 status=0 qty=0
Carrots|lb tax=0 avg=0.75 stock=0 day=+0 below=2 rate=0 status=1 qty=2
Cereal|box tax=1 avg=3.5 stock=4 day=+0 below=2 rate=0.25 status=0 qty=0
Cheese|lb tax=1 avg=4 stock=2 day=+0 below=1 rate=0 status=0 qty=0
Chicken|lb tax=1 avg=3.25 stock=6 day=+0 below=2 rate=1 status=1 qty=3
Coffee|can tax=1 avg=6 stock=1 day=+0 below=1 rate=0.125 status=1 qty=1
Cookies|box tax=1 avg=2.25 stock=9 day=+0 below=2 rate=0 status=0 qty=0
Eggs|dozen tax=1 avg=1.75 stock=2 day=+0 below=1 rate=0.25 status=1 qty=1
Flour|bag tax=1 avg=2 stock=3 day=+0 below=1 rate=0 status=0 qty=0
Honey|jar tax=1 avg=5 stock=2 day=+0 below=1 rate=0 status=0 qty=0
Jam|jar tax=1 avg=3 stock=1 day=+0 below=1 rate=0 status=0 qty=0
Juice|carton tax=1 avg=2.5 stock=4 day=-1 below=2 rate=1 status=1 qty=6
Lettuce|head tax=1 avg=1 stock=1 day=+0 below=0 rate=0 status=0 qty=0
Milk|gallon tax=1 avg=3 stock=1 day=+0 below=1 rate=0.5 status=1 qty=4
Onions|lb tax=1 avg=1 stock=5 day=+0 below=1 rate=0 status=0 qty=0
Pasta|box tax=1 avg=1.25 stock=6 day=+0 below=2 rate=0 status=0 qty=0
Potatoes|lb tax=1 avg=0.5 stock=10 day=+0 below=3 rate=0.5 status=0 qty=0
Rice|bag tax=1 avg=2 stock=2 day=+0 below=1 rate=0 status=0 qty=0
Salt|box tax=1 avg=0.5 stock=1 day=+0 below=0 rate=0 status=0 qty=0
Soap|bar tax=1 avg=1 stock=3 day=+0 below=1 rate=0 status=0 qty=0
Sugar|bag tax=1 avg=2.5 stock=2 day=+0 below=1 rate=0 status=0 qty=0
Tea|box tax=1 avg=4.5 stock=1 day=+0 below=2 rate=0 status=1 qty=1
EOF

    # Saved, so Quit ends at once.
    e2e_quit F10
    e2e_expect_end 0 "quit after saving"

    # The saved list comes back as it was left.
    what="restart"
    e2e_run_orvik "$env_words"
    e2e_expect_row 2 "25 Items in Inventory                           9 Items Selected" "$what"
    e2e_expect_row 3 "Cost: \$  67.75" "$what"
    e2e_expect_line 0 "${LISTED}Apples                 lb                     2.00        6.0" "$what"
    e2e_quit F10
    e2e_expect_end 0 "$what"
    e2e_stop_terminal
}

journey "TERM=tmux-256color LC_ALL=C.UTF-8 NO_COLOR=1"
journey "TERM=xterm-256color LC_ALL=C"
journey "TERM=linux LC_ALL=C"

e2e_finish
