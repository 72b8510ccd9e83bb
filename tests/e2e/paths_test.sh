#!/usr/bin/env bash
# Where the files are: a dotted directory and ~, a long directory, the configuration found beside
# the program or in the user's configuration directory or named by --config, and an inventory
# file named on the command line.
source "$(dirname "$0")/lib.sh" "$@"

env_words="TERM=xterm-256color LC_ALL=C.UTF-8"

# Starts Orvik and waits for the inventory screen.
start() {
    e2e_run_orvik "$@"
    e2e_wait_text "Items in Inventory" || fail "$what: the inventory screen did not come"
}

# Adds Milk, puts it on the list, prints the list from the shop screen, saves and quits.
milk_printed_and_saved() {
    local print_file=$1
    e2e_keys F2 Milk Tab Bottle F10 F10
    e2e_expect_text "1 Items in Inventory" "$what: add"
    e2e_keys Space
    e2e_expect_text "Quantity to buy:" "$what: on the list"
    e2e_type 2
    e2e_keys Enter
    e2e_expect_text "1 Items Selected" "$what: on the list"
    e2e_keys F9
    e2e_expect_text "SHOPPING AT" "$what: shop screen"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what: shop menu"
    e2e_type p
    e2e_wait_file_text "$print_file" "Milk" || fail "$what: no Milk in $print_file"
    e2e_expect_gone "Printing" "$what: print"
    e2e_keys F10
    e2e_expect_text "Save  Quit  Options  Print" "$what: shop menu"
    e2e_type s
    e2e_expect_gone "Save  Quit  Options  Print" "$what: save"
    e2e_quit
    e2e_expect_end 0 "$what"
}

# Fails unless FILE (in the run's directory) is an inventory holding Milk.
expect_milk_saved() {
    e2e_dump "$1" | grep -q "^Milk|Bottle" || fail "$what: $1 does not hold Milk"
}

e2e_new_dir
e2e_start_terminal
printf '[Display]\nPromptDelay=0\n' >"$E2E_DIR/base.cfg"

what="a dotted directory under ~"
mkdir -p "$E2E_DIR/home/lists.v2/data"
cat "$E2E_DIR/base.cfg" - >"$E2E_DIR/orvik.cfg" <<'CFG'
[Inventory]
Directory = ~/lists.v2/data
[PrintFile]
Directory = ~/lists.v2/data
FileName = trip.txt
CFG
start "HOME=$E2E_DIR/home" $env_words
milk_printed_and_saved home/lists.v2/data/trip.PRN
expect_milk_saved home/lists.v2/data/SHOPLIST.ORV
[ -e "$E2E_DIR/home/lists.ORV" ] || [ -e "$E2E_DIR/home/lists.PRN" ] &&
    fail "$what: a file was written beside the dotted directory"

what="a 100-character directory"
long="$E2E_DIR/d.1/"
long+=$(printf '%*s' $((100 - ${#long})) '' | tr ' ' x)
[ ${#long} = 100 ] || fail "$what: the directory has ${#long} characters"
mkdir -p "$long"
cat "$E2E_DIR/base.cfg" - >"$E2E_DIR/orvik.cfg" <<CFG
[Inventory]
Directory = $long
[PrintFile]
Directory = $long
CFG
start $env_words
milk_printed_and_saved "${long#"$E2E_DIR/"}/SHOPLIST.PRN"
expect_milk_saved "${long#"$E2E_DIR/"}/SHOPLIST.ORV"

what="the user's configuration, none beside the program"
rm "$E2E_DIR/orvik.cfg"
mkdir -p "$E2E_DIR/xdg/orvik" "$HOME/.config/orvik"
cat "$E2E_DIR/base.cfg" - >"$E2E_DIR/xdg/orvik/orvik.cfg" <<<$'[Inventory]\nFileName=FROMXDG'
cat "$E2E_DIR/base.cfg" - >"$HOME/.config/orvik/orvik.cfg" <<<$'[Inventory]\nFileName=FROMHOME'
start "XDG_CONFIG_HOME=$E2E_DIR/xdg" $env_words
e2e_quit
e2e_expect_end 0 "$what"
[ -s "$E2E_DIR/FROMXDG.ORV" ] || fail "$what: \$XDG_CONFIG_HOME/orvik/orvik.cfg was not read"
start $env_words
e2e_quit
e2e_expect_end 0 "$what"
[ -s "$E2E_DIR/FROMHOME.ORV" ] || fail "$what: ~/.config/orvik/orvik.cfg was not read"

what="the user's configuration and the one beside the program merge, the user's winning"
mkdir -p "$E2E_DIR/sub"
cat "$E2E_DIR/base.cfg" - >"$E2E_DIR/orvik.cfg" <<<$'[Inventory]\nFileName=BESIDE\nDirectory=sub'
rm "$E2E_DIR/FROMXDG.ORV"
start "XDG_CONFIG_HOME=$E2E_DIR/xdg" $env_words
e2e_quit
e2e_expect_end 0 "$what"
[ -s "$E2E_DIR/sub/FROMXDG.ORV" ] || fail "$what: not the user's name in the folder named beside"
[ -e "$E2E_DIR/sub/BESIDE.ORV" ] && fail "$what: the name beside the program won"

what="--config names the configuration"
cat "$E2E_DIR/base.cfg" - >"$E2E_DIR/named.cfg" <<<$'[Inventory]\nFileName=NAMED'
E2E_ARGS="--config named.cfg" start $env_words
e2e_quit
e2e_expect_end 0 "$what"
[ -s "$E2E_DIR/NAMED.ORV" ] || fail "$what: named.cfg was not read"

what="--config with a missing file"
E2E_ARGS="--config missing.cfg" e2e_run_orvik $env_words
e2e_expect_end 2 "$what"
e2e_expect_text "orvik: cannot read the configuration file 'missing.cfg': No such file or directory" \
    "$what"
e2e_keys C-l

what="an inventory file named on the command line"
mkdir -p "$E2E_DIR/some/where"
rm -f "$E2E_DIR"/*.ORV
E2E_ARGS="some/where/list.orv" start $env_words
e2e_expect_text "0 Items in Inventory" "$what: a new inventory"
e2e_keys F2 Milk Tab Bottle F10 F10
e2e_expect_text "1 Items in Inventory" "$what: add"
e2e_keys F10
e2e_expect_text "Recommend  Clear  Save  Quit  Options" "$what: menu"
e2e_type s
e2e_expect_gone "Recommend  Clear  Save  Quit  Options" "$what: save"
e2e_quit
e2e_expect_end 0 "$what"
expect_milk_saved some/where/list.orv
others=$(find "$E2E_DIR" -maxdepth 1 -name '*.ORV'; find "$E2E_DIR/some" -name '*.ORV')
[ -z "$others" ] || fail "$what: other inventory files were written: $others"

e2e_finish
