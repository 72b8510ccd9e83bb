#!/usr/bin/env bash
# Writes the linker script that places the code the full screen runs from its start to the main
# menu and its quit (250 items, F10 q) side by side, ahead of the rest: the kernel maps the code
# around every page used, so start-up code spread over the whole program makes nearly all of it
# resident. Run after a change to the start-up path, then rebuild:
#   bench/startup_order.sh BUILD_DIR [OUT]   (default OUT: cmake/startup_sections.ld)
# Needs valgrind; BUILD_DIR holds orvik and bench/ (the bench preset's build).
set -euo pipefail
build=$(cd "${1:?usage: startup_order.sh BUILD_DIR [OUT]}" && pwd)
out=${2:-$(dirname "$0")/../cmake/startup_sections.ld}
command -v valgrind >/dev/null || { echo "startup_order: valgrind is needed" >&2; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

work=$(mktemp -d /tmp/orvik-startup-order-XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$build/orvik" "$work/orvik"
printf '[Display]\nPromptDelay=0\n' >"$work/orvik.cfg"
"$build/bench/orvik_bench" make-inventory "$work/SHOPLIST.ORV"
(cd "$work" && "$build/bench/pty_driver" --once "$(tput -T xterm-256color kf10)q" -- \
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/calls" ./orvik) >/dev/null

# The functions of the program's own file that ran (callgrind names each object and function
# in full once, by number after that). Code already placed by an earlier list lies in a section
# callgrind cannot name the object of ("???"): a function counts as the program's when its
# object is the program, or unnamed and the program defines it. A function is in .text.NAME, or
# under the prefix its compiler gave it for start-up, hot or cold code.
nm --defined-only "$build/orvik" | awk '$2 ~ /^[TtWw]$/ {print $3}' >"$work/defined"
awk -v program="$build/orvik" -v defined="$work/defined" '
function named(kind, text,   id, name) {
    id = text; sub(/\).*/, "", id); sub(/^\(/, "", id)
    name = text; if (sub(/^\([0-9]+\) /, "", name)) table[kind, id] = name
    return table[kind, id]
}
/^ob=/ { object = named("ob", substr($0, 4)); next }
/^cob=/ { named("ob", substr($0, 5)); next }
/^cfn=/ { named("fn", substr($0, 5)); next }
BEGIN { while ((getline line < defined) > 0) own[line] = 1 }
/^fn=/ {
    name = named("fn", substr($0, 4))
    if (name !~ /^[_A-Za-z]/) next
    if (object == program || (object == "???" && (name in own))) ran[name] = 1
}
END { for (name in ran) print name }' "$work/calls" | LC_ALL=C sort |
    awk 'BEGIN {
        print "/* The code the full screen runs at start-up, ahead of the rest of the program\047s code."
        print "   Written by bench/startup_order.sh; a section named here that no longer exists is"
        print "   passed over, and a new one not named here is placed with the rest. */"
        print "SECTIONS\n{\n  .text.startup_path :\n  {"
        # The C run-time\047s own start (_start, frame_dummy) has no section of its own.
        print "    *crt1.o(.text) *crti.o(.text) *crtbegin*.o(.text)"
    }
    {
        # A complete constructor or destructor (C1, D1) shares the section of the base one (C2, D2),
        # a template constructor (C1I...) too.
        names[1] = $0; n = 1
        base = $0
        if (match(base, /C1[EI]/)) {
            names[++n] = substr(base, 1, RSTART - 1) "C2" substr(base, RSTART + 2)
        } else if (sub(/D1E/, "D2E", base)) {
            names[++n] = base
        }
        for (i = 1; i <= n; ++i) {
            printf "    *(.text.%s .text.startup.%s .text.hot.%s .text.unlikely.%s)\n", \
                names[i], names[i], names[i], names[i]
        }
    }
    END { print "  }\n}\nINSERT BEFORE .text;" }' >"$out.tmp"
# A run cut short under callgrind's slow start never reaches the menu the keys open: keep the
# old list rather than write one without the menu and the quit.
ran=$(grep -c '^    \*(' "$out.tmp")
if ! grep -q 'ShowInventoryMenu' "$out.tmp"; then
    rm -f "$out.tmp"
    echo "startup_order: the run ended before the menu ($ran functions); $out is unchanged" >&2
    exit 1
fi
mv "$out.tmp" "$out"
echo "startup_order: $(grep -c '^    \*(' "$out") functions in $out" >&2
