#!/usr/bin/env bash
# Runs every benchmark against its floor and prints one table. Called by `make bench`.
#   bench/run.sh BUILD_DIR      (BUILD_DIR holds orvik and bench/)
# Benchmarks report; they never fail: a figure that cannot be taken shows as "n/a".
set -uo pipefail
build=$(cd "${1:-build.bench}" && pwd)
tools=$build/bench
runs=${ORVIK_BENCH_RUNS:-50}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset ESCDELAY

work=$(mktemp -d /tmp/orvik-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$build/orvik" "$work/orvik"
printf '[Display]\nPromptDelay=0\n' >"$work/orvik.cfg"
"$tools/orvik_bench" make-inventory "$work/inventory.orv" || exit 1
fresh() { cp "$work/inventory.orv" "$work/SHOPLIST.ORV"; }
rows=$work/rows   # figure|orvik|floor|goal|unit
: >"$rows"
# figure, Orvik, floor, goal, unit, and the ratio when it is not Orvik's over the floor's
row() { printf '%s|%s|%s|%s|%s|%s\n' "$1" "$2" "$3" "$4" "$5" "${6:-}" >>"$rows"; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# Updates on the inventory screen: the same steps as key-script words (for the in-process ideal
# writer) and as the bytes a terminal sends (for the pseudo-terminal).
ideal_steps='start=;prompt=Space;unprompt=Esc;down=Down;line="=";help=F1;unhelp=Esc;setup=Down Down Down Down Down Down Down Down;scroll=Down'
"$tools/orvik_bench" ideal "$ideal_steps" >"$work/ideal" 2>"$work/ideal.err" || cat "$work/ideal.err" >&2
ideal() { awk -v s="$1" -v c="$2" '$1==s {print $c}' "$work/ideal"; }

pty_steps() {
    local down f1
    down=$(tput -T "$1" kcud1); f1=$(tput -T "$1" kf1)
    echo "start=;prompt= ;unprompt=\e;down=$down;line==;help=$f1;unhelp=\e;setup=$down$down$down$down$down$down$down$down;scroll=$down"
}
for term in xterm-256color linux; do
    col=2; [ "$term" = linux ] && col=3
    fresh
    (cd "$work" && "$tools/pty_driver" --term "$term" --shim "$tools/count_writes.so" \
        --steps "$(pty_steps "$term")" -- ./orvik) >"$work/pty.$term" 2>&1
    got() { awk -v s="$1" -v c="$2" '$1==s {print $c}' "$work/pty.$term"; }
    sum() { echo $(( $(got "$1" 2) + $(got "$2" 2) )); }
    isum() { echo $(( $(ideal "$1" $col) + $(ideal "$2" $col) )); }
    row "bytes: cursor bar moved one line [$term]" "$(got down 2)" "$(ideal down $col)" "<= 1.25x" B
    row "bytes: one list line rewritten [$term]" "$(got line 2)" "$(ideal line $col)" "<= 1.0x" B
    row "bytes: list scrolled one line [$term]" "$(got scroll 2)" "$(ideal scroll $col)" "<= 1.0x" B
    row "bytes: prompt box shown+removed [$term]" "$(sum prompt unprompt)" "$(isum prompt unprompt)" "<= 1.3x" B
    row "bytes: help pop-up shown+removed [$term]" "$(sum help unhelp)" "$(isum help unhelp)" "<= 1.3x" B
    row "bytes: first full frame [$term]" "$(got start 2)" "$(ideal start $col)" "" B
    worst=$(awk '$1!="step" && $1!="setup" && $1!="start" {if ($3>m) m=$3} END {print m+0}' "$work/pty.$term")
    row "write() calls, worst update [$term]" "$worst" 1 "<= 3 calls" ""
    row "write() calls, first frame [$term]" "$(got start 3)" 1 "" ""
done

# Mouse reporting is turned on once, as the screens start: no update writes a byte more for it.
fresh
(cd "$work" && "$tools/pty_driver" --term xterm-256color --shim "$tools/count_writes.so" \
    --steps "$(pty_steps xterm-256color)" -- ./orvik --no-mouse) >"$work/pty.nomouse" 2>&1
updates() { awk '$1!="step" && $1!="setup" && $1!="start" {s+=$2} END {print s+0}' "$1"; }
row "bytes: every update, mouse on vs off [xterm-256color]" \
    "$(updates "$work/pty.xterm-256color")" "$(updates "$work/pty.nomouse")" "<= 1.0x" B

# Esc alone closes the menu: time from the Esc byte to the first byte of the redrawn screen.
f10=$(tput -T xterm-256color kf10)
esc_steps="start="
for i in $(seq 1 15); do esc_steps+=";menu=$f10;esc=\e"; done
fresh
(cd "$work" && "$tools/pty_driver" --term xterm-256color --settle 100 --steps "$esc_steps" -- ./orvik) >"$work/esc" 2>&1
row "Esc to action (median of 15)" "$(awk '$1=="esc" {print $4}' "$work/esc" | median)" "" "<= 30 ms" ms
# The same where the terminal speaks the keyboard protocol: Esc comes as a whole sequence.
fresh
(cd "$work" && "$tools/pty_driver" --term xterm-256color --kitty --settle 100 \
    --steps "${esc_steps//\\e/\\e[27u}" -- ./orvik) >"$work/esc.kitty" 2>&1
row "Esc to action, keyboard protocol (median of 15)" \
    "$(awk '$1=="esc" {print $4}' "$work/esc.kitty" | median)" "" "<= 1 ms" ms

# Start-up, the first frame and quitting (F10, q) with 250 items, against the bare ncurses program.
: >"$work/orvik.runs"; : >"$work/bare.runs"
for i in $(seq 1 "$runs"); do
    fresh
    (cd "$work" && "$tools/pty_driver" --once "${f10}q" -- ./orvik) >>"$work/orvik.runs" 2>/dev/null
    "$tools/pty_driver" --once "" -- "$tools/bare_ncurses" >>"$work/bare.runs" 2>/dev/null
done
# The ratio is the median of each run's against the bare run beside it: the machine's pace drifts
# over the minute the runs take, and a pair shares its moment.
paired() { paste "$work/orvik.runs" "$work/bare.runs" | awk -v c="$1" -v n="$2" '{print $c / $(c + n)}' | median; }
fields=$(awk '{print NF; exit}' "$work/orvik.runs")
row "start-up + first frame + quit, 250 items (median of $runs)" \
    "$(awk '{print $1}' "$work/orvik.runs" | median)" "$(awk '{print $1}' "$work/bare.runs" | median)" "<= 1.3x" ms \
    "$(paired 1 "$fields")"
row "peak resident memory (median of $runs)" \
    "$(awk '{print $2}' "$work/orvik.runs" | median)" "$(awk '{print $2}' "$work/bare.runs" | median)" "<= 1.3x" KiB \
    "$(paired 2 "$fields")"

# Imports of hostile files as large as the import reads (each refused): the release program's
# time and peak memory, the memory against 16 times the file plus 10 MiB.
import_runs=${ORVIK_BENCH_IMPORT_RUNS:-11}
for shape in deep-json many-keys-json newlines-csv commas-csv semicolons-csv; do
    file=$work/hostile-${shape%-*}.${shape##*-}
    "$tools/import_driver" make "$shape" "$file" || continue
    : >"$work/import.runs"
    for i in $(seq 1 "$import_runs"); do
        fresh
        (cd "$work" && "$tools/import_driver" run -- ./orvik --import "$file") >>"$work/import.runs"
    done
    budget=$(( (16 * $(stat -c %s "$file") + 10 * 1048576) / 1024 ))
    row "import of 4 MiB, $shape (median of $import_runs)" \
        "$(awk '{print $1}' "$work/import.runs" | median)" "" "<= 250 ms" ms
    row "peak memory, import of 4 MiB, $shape (median)" \
        "$(awk '{print $2}' "$work/import.runs" | median)" "$budget" "<= 1.0x" KiB
done

# --history over ten years of a large household's purchases, against reading and splitting the
# same file with plain stdio.
history_runs=${ORVIK_BENCH_HISTORY_RUNS:-11}
if "$tools/history_driver" make "$work/SHOPLIST.ORV.history"; then
    fresh
    : >"$work/history.runs"
    : >"$work/split.runs"
    for i in $(seq 1 "$history_runs"); do
        (cd "$work" && "$tools/import_driver" run -- ./orvik --history --months 120) >>"$work/history.runs"
        "$tools/import_driver" run -- "$tools/history_driver" split "$work/SHOPLIST.ORV.history" >>"$work/split.runs"
    done
    row "--history, 100,000 lines (median of $history_runs)" \
        "$(awk '{print $1}' "$work/history.runs" | median)" \
        "$(awk '{print $1}' "$work/split.runs" | median)" "<= 2x" ms
    row "--history, 100,000 lines, time (median)" \
        "$(awk '{print $1}' "$work/history.runs" | median)" "" "<= 100 ms" ms
    rm -f "$work/SHOPLIST.ORV.history"
fi

# Histories as large as the reader takes. One without a line end is passed over as it is read;
# the exports of a long one are written as they are read, in memory that does not grow with it.
if "$tools/history_driver" make-lineless "$work/SHOPLIST.ORV.history"; then
    fresh
    : >"$work/lineless.runs"
    for i in $(seq 1 "$history_runs"); do
        (cd "$work" && "$tools/import_driver" run -- ./orvik --history) >>"$work/lineless.runs"
    done
    row "--history, 255 MiB without a line end (median of $history_runs)" \
        "$(awk '{print $1}' "$work/lineless.runs" | median)" "" "<= 2000 ms" ms
    rm -f "$work/SHOPLIST.ORV.history"
fi
large_runs=${ORVIK_BENCH_LARGE_HISTORY_RUNS:-3}
if "$tools/history_driver" make-large "$work/SHOPLIST.ORV.history"; then
    mb=$(( $(stat -c %s "$work/SHOPLIST.ORV.history") / 1000000 ))
    fresh
    for command in "--export json --with-history" "--history --export csv"; do
        : >"$work/large.runs"
        for i in $(seq 1 "$large_runs"); do
            # shellcheck disable=SC2086 # the command's words
            (cd "$work" && "$tools/import_driver" run -- ./orvik $command) >>"$work/large.runs"
        done
        row "$command, $mb MB, time (median of $large_runs)" \
            "$(awk '{print $1}' "$work/large.runs" | median)" "" "" ms
        row "peak memory, $command, $mb MB (median)" \
            "$(awk '{print $2}' "$work/large.runs" | median)" 32768 "<= 1.0x" KiB
    done
    rm -f "$work/SHOPLIST.ORV.history"
fi

# In-process: load and save against plain file I/O, keys per second. The repetitions are short
# and interleaved, so that a change in the machine's pace falls on both sides of a ratio. The CSV
# report wants the same counters in every run, so each benchmark with counters runs on its own.
: >"$work/gbench.csv"
for only in "-BM_(FlushesBeforeTheScreen|KeysThroughProgram)" BM_FlushesBeforeTheScreen \
    BM_KeysThroughProgram; do
    "$tools/orvik_bench" --benchmark_filter="$only" --benchmark_format=csv \
        --benchmark_repetitions=11 --benchmark_min_time=0.1 \
        --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true >>"$work/gbench.csv" 2>>"$work/gbench.err"
done
gb() { awk -F, -v n="\"$1_median\"" '$1==n {print $'"$2"'}' "$work/gbench.csv"; }
us() { awk -v t="$(gb "$1" 3)" 'BEGIN {if (t=="") print "n/a"; else printf "%.1f", t/1000}'; }
row "load 250 items" "$(us BM_OrvikLoad)" "$(us BM_RawRead)" "<= 1.5x" us
row "load 250 items, a run's first (program's links resolved)" "$(us BM_OrvikLoadFirst)" \
    "$(us BM_RawRead)" "" us
row "save 250 items, no flush to disk" "$(us BM_OrvikSave/fsync:0)" "$(us BM_RawWrite/fsync:0)" "<= 1.5x" us
row "save 250 items, flushed to disk" "$(us BM_OrvikSave/fsync:1)" "$(us BM_RawWrite/fsync:1)" "" us
row "recovery copy of 250 items, written (flushed in a pause)" "$(us BM_RecoveryCopy)" 1000 \
    "<= 1.0x" us
flushes=$(awk -F, '$1 ~ /^"BM_FlushesBeforeTheScreen/ {print $NF; exit}' "$work/gbench.csv")
row "flushes to disk between a key and its screen (Dones, pauses)" "${flushes:-n/a}" "" "0" ""
row "keys per second, whole program (scripted)" \
    "$(awk -v k="$(gb BM_KeysThroughProgram 7)" 'BEGIN {if (k=="") print "n/a"; else printf "%.0f", k}')" "" "" keys/s

# The phone page's server (orvik-serve), from a second process on loopback; the full screen keeps
# none of its libraries.
/usr/bin/python3 "$(dirname "$0")/serve_bench.py" "$build/orvik" "$work/inventory.orv" \
    >"$work/serve" 2>"$work/serve.err" || cat "$work/serve.err" >&2
sv() { awk -v k="$1" '$1==k {print $2}' "$work/serve" | grep . || echo n/a; }
row "phone page: bytes sent" "$(sv page_bytes)" 40960 "<= 1.0x" B
row "phone page: data of 250 items, answered on loopback (median)" "$(sv data_ms)" "" "<= 5 ms" ms
row "phone page: answered while 200 clients stall (median)" "$(sv stalled_ms)" "" "<= 100 ms" ms
row "phone page: server's peak resident memory" "$(sv peak_kib)" "" "" KiB
row "phone page: first render, headless Chromium (median of 5)" "$(sv render_ms)" "" "" ms
row "phone page: open to 250 lines drawn, CPU 4x slower (median of 5)" "$(sv open_4x_ms)" "" "<= 400 ms" ms
row "phone page: a tap to its figures, CPU 4x slower (median)" "$(sv tap_4x_ms)" "" "<= 16 ms" ms
row "phone page: a tap to the next frame, CPU 4x slower (median)" "$(sv frame_4x_ms)" "" "<= 50 ms" ms
row "phone page: open to 250 lines drawn (median of 5)" "$(sv open_ms)" "" "" ms
row "phone page: a tap to its figures (median)" "$(sv tap_ms)" "" "" ms
row "phone page: a tap to the next frame (median)" "$(sv frame_ms)" "" "" ms
# Over HTTPS with Orvik's own authority: a new connection's handshake and the page.
/usr/bin/python3 "$(dirname "$0")/https_bench.py" "$build/orvik" "$work/inventory.orv" \
    >"$work/https" 2>"$work/https.err" || cat "$work/https.err" >&2
row "phone page over HTTPS: handshake + page on loopback (median of 21)" \
    "$(awk '$1=="https_page_ms" {print $2}' "$work/https" | grep . || echo n/a)" "" "<= 20 ms" ms
row "phone page over HTTPS: page, worker, manifest and icon" \
    "$(awk '$1=="app_bytes" {print $2}' "$work/https" | grep . || echo n/a)" 49152 "<= 1.0x" B
row "full screen: server and TLS libraries linked (libmicrohttpd, qrencode, gnutls)" \
    "$(ldd "$build/orvik" | grep -c -e microhttpd -e qrencode -e gnutls)" "" "<= 0 calls" ""

echo
echo "Orvik benchmarks  ($(nproc) cores, $(uname -m), $(date -u '+%Y-%m-%d %H:%M UTC'); floors measured in the same run)"
awk -F'|' '
function ok(o, f, g, rr,   lim) {
    if (g == "") return ""
    if (g ~ /ms$/) { split(g, p, " "); return (o + 0 <= p[2] + 0) ? "met" : "NOT met" }
    if (g ~ /calls$/) { split(g, p, " "); return (o + 0 <= p[2] + 0) ? "met" : "NOT met" }
    split(g, p, " "); lim = p[2]; sub(/x$/, "", lim)
    if (f == "" || f + 0 == 0) return ""
    return (rr + 0 <= lim + 1e-9) ? "met" : "NOT met"
}
BEGIN { printf "%-58s %12s %12s %7s %-11s %s\n", "figure", "Orvik", "floor", "ratio", "goal", ""
        printf "%-58s %12s %12s %7s %-11s %s\n", "------", "-----", "-----", "-----", "----", "" }
{
    o = $2; f = $3; u = $5
    rr = (f != "" && f != "n/a" && o != "n/a" && f + 0 != 0) ? o / f : ""
    if ($6 != "") rr = $6
    r = rr == "" ? "-" : sprintf("%.2f", rr)
    os = (o == "" ? "n/a" : o) (u != "" ? " " u : ""); fs = (f == "" ? "-" : f (u != "" ? " " u : ""))
    printf "%-58s %12s %12s %7s %-11s %s\n", $1, os, fs, r, ($4 == "" ? "-" : $4), (o == "n/a" ? "" : ok(o, f, $4, rr))
}' "$rows"
echo
echo "Floors: bytes = the ideal writer over the same screen images; write() calls = one per update;"
echo "start-up and memory = bare_ncurses (one 80x25 frame in the program's colours), the ratio the median"
echo "of each run's against the bare run beside it; load/save = stdio;"
echo "import memory = 16 times the file plus 10 MiB; history export memory = 32 MiB."
