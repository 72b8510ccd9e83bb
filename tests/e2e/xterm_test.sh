#!/usr/bin/env bash
# Orvik in a stock xterm under a virtual X server, keys typed with xdotool as a user types them.
# Debian's xterm sends Alt+letter as an 8-bit character unless asked for Esc: Alt+H and Alt+0
# must still work, and the terminal's own Alt setting must be as it was after the program.
source "$(dirname "$0")/lib.sh" "$@"

for tool in Xvfb xterm xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps)" >&2; exit 1; }
done

XVFB_PID=""
XTERM_PID=""
stop_x() {
    [ -n "$XTERM_PID" ] && kill "$XTERM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    XTERM_PID=""
    XVFB_PID=""
}
trap 'stop_x; e2e_stop_terminal; rm -rf "$E2E_HOME" "${probe:-}"' EXIT

# A display of its own: Xvfb picks a free number and writes it to the pipe.
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ XVFB_PID <&"$display_fd"
read -r -t "$E2E_TIMEOUT" number <&"$display_fd" || { fail "Xvfb did not start"; e2e_finish; }
export DISPLAY=:$number

# Inside the xterm: the terminal's Alt modes (DECRQM) before and after the program, and its status.
probe=$(mktemp)
cat >"$probe" <<'PY'
import os, select, subprocess, sys, termios, tty

def mode(number):
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    answer = b""
    try:
        os.write(1, b"\x1b[?%d$p" % number)
        while not answer.endswith(b"y") and select.select([fd], [], [], 5)[0]:
            answer += os.read(fd, 64)
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    return answer.decode("ascii", "replace").replace("\x1b", "ESC")

with open(sys.argv[1], "w") as out:
    out.write("before %s %s\n" % (mode(1036), mode(1039)))
    out.flush()
    status = subprocess.call(sys.argv[2:])
    out.write("status %d\n" % status)
    out.write("after %s %s\n" % (mode(1036), mode(1039)))
PY

e2e_new_dir
e2e_fixture shop
printf '%s\n' 'date (orvik history 2),store,store name,item,quantity,unit price,store coupon,maker coupon,tax,total,price' \
    '2026-11-20,1,NoName Store 1,Apples,3,2.5,0,0,0.45,7.95,' >"$E2E_DIR/SHOPLIST.ORV.history"
(cd "$E2E_DIR" && LANG=C.UTF-8 LC_ALL=C.UTF-8 exec xterm -geometry 80x25 -l -lf "$E2E_DIR/xterm.log" \
    -e /usr/bin/python3 "$probe" "$E2E_DIR/probe.out" ./orvik) &
XTERM_PID=$!

window=$(timeout "$E2E_TIMEOUT" xdotool search --sync --class xterm | head -n 1)
[ -n "$window" ] || { fail "no xterm window"; e2e_finish; }
xdotool windowfocus --sync "$window"
e2e_poll grep -q "^before" "$E2E_DIR/probe.out" 2>/dev/null || fail "the probe did not start"
grep -q "^before ESC\[?1036;2\$y ESC\[?1039;2\$y" "$E2E_DIR/probe.out" ||
    fail "xterm's Alt modes are not its defaults: $(cat "$E2E_DIR/probe.out")"
e2e_poll grep -qa "Items in Inventory" "$E2E_DIR/xterm.log" || fail "the screen was not drawn"

# Alt+H over the list: the purchase pop-up.
xdotool key alt+h
e2e_poll grep -qa "Purchases of Apples" "$E2E_DIR/xterm.log" ||
    fail "Alt+H in xterm: no purchase pop-up"
xdotool key Escape
# Alt+0 stands for F10: the menu, and q quits from it.
xdotool key alt+0
e2e_poll grep -qa "Recommend" "$E2E_DIR/xterm.log" || fail "Alt+0 in xterm: no menu"
xdotool key q
e2e_poll grep -q "^after" "$E2E_DIR/probe.out" || fail "Alt+0 q did not end the program"
grep -q "^status 0$" "$E2E_DIR/probe.out" || fail "the program's status: $(cat "$E2E_DIR/probe.out")"
# The terminal's own setting is back: Alt sends 8-bit characters again, as before the program.
grep -q "^after ESC\[?1036;2\$y ESC\[?1039;2\$y" "$E2E_DIR/probe.out" ||
    fail "xterm's Alt modes were not given back: $(cat "$E2E_DIR/probe.out")"

rm -f "$probe"
stop_x
e2e_finish
