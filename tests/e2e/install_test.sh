#!/usr/bin/env bash
# An installation (the build under test, staged into a DESTDIR) keeps one pantry in the user's
# data folder, whichever folder Orvik is started from, through the configuration it installs.
source "$(dirname "$0")/lib.sh" "$@"

e2e_new_dir
cd "$E2E_DIR" || exit 1
stage="$E2E_DIR/stage"
DESTDIR="$stage" cmake --install "$(dirname "$E2E_BIN")" --prefix /usr/local >install.log 2>&1 ||
    fail "cmake --install: $(cat install.log)"
orvik="$stage/usr/local/bin/orvik"
[ -f "$stage/usr/local/etc/xdg/orvik/orvik.cfg" ] || fail "no system configuration installed"
[ -f "$stage/usr/local/share/man/man1/orvik.1" ] || fail "no man page installed"
# Only the staged installation's configuration: none of this machine's.
export XDG_CONFIG_DIRS="$E2E_DIR/no-such-xdg"
unset XDG_DATA_HOME XDG_CONFIG_HOME

mkdir one two
printf '%s\r\n' 'name,unit,stock,buy below,list status,quantity' 'Tea,box,1,2,listed,2' >one/list.csv
(cd one && "$orvik" -q --import list.csv) 2>err || fail "import from one: $(cat err)"
pantry="$HOME/.local/share/orvik/SHOPLIST.ORV"
[ -f "$pantry" ] || fail "the pantry is not in the data folder"
[ "$(stat -c %a "$HOME/.local/share/orvik")" = 700 ] || fail "the data folder is not 700"
(cd two && "$orvik" --export csv) >out 2>err || fail "export from two: $(cat err)"
grep -q '^Tea,box,' out || fail "started from another folder, the pantry is not the same: $(cat out)"
[ ! -e one/SHOPLIST.ORV ] && [ ! -e two/SHOPLIST.ORV ] || fail "a pantry was made in a working folder"
(cd two && "$orvik" --check-config) >out 2>&1
grep -qx "Inventory file: $pantry" out || fail "--check-config: $(cat out)"
grep -q "configuration: $stage/usr/local/etc/xdg/orvik/orvik.cfg" <(cd two && "$orvik" --help) ||
    fail "--help does not name the configuration read"

cd / || exit 1
e2e_finish
