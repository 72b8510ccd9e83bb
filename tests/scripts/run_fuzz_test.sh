#!/usr/bin/env bash
# scripts/run-fuzz in a scratch tree whose fuzz targets are stand-ins: which build explores, which
# replays, and that a fault only the replay sees fails the campaign with its input kept (or, when
# the replay could not even start, fails it all the same).
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build.fuzz" "$tree/build.fuzz-fast" "$tree/fuzz/corpus"
cp "$source_dir/scripts/run-fuzz" "$tree/scripts/"

# A stand-in target: notes each call in calls.log, answers a merge, a replay (-runs=0; fails when
# STAND_IN_REPLAY_FAILS is set, writing its input as libFuzzer would when it is "input") and a run.
cat >"$tree/stand-in" <<'STANDIN'
#!/usr/bin/env bash
build=$(basename "$(dirname "$0")")
prefix="" mode=run dirs=()
for a in "$@"; do
  case $a in
    -artifact_prefix=*) prefix=${a#*=} ;;
    -merge=1) mode=merge ;;
    -runs=0) mode=replay ;;
    -*) ;;
    *) dirs+=("$a") ;;
  esac
done
echo "$build $mode" >>"$(dirname "$0")/../calls.log"
case $mode in
  merge) touch "${dirs[0]}/kept"; echo "MERGE-OUTER: 1 new files with 3 new features added" ;;
  replay)
    [ "${STAND_IN_REPLAY_FAILS:-}" = input ] && echo x >"${prefix}crash-1"
    [ -z "${STAND_IN_REPLAY_FAILS:-}" ] || exit 1 ;;
  run) printf '#1000\tDONE   cov: 5 ft: 7 corp: 1/1b\nstat::number_of_executed_units: 1000\n' ;;
esac
STANDIN
chmod +x "$tree/stand-in"
cp "$tree/stand-in" "$tree/build.fuzz/t_fuzz"
cp "$tree/stand-in" "$tree/build.fuzz-fast/t_fuzz"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
campaign() { # expected status, then the environment
  local expected=$1
  shift
  rm -f "$tree/calls.log"
  out=$(cd "$tree" && env "$@" FUZZ_CORPUS="$tree/corpora" scripts/run-fuzz 1 t 2>/dev/null)
  status=$?
  calls=$(tr '\n' ',' <"$tree/calls.log")
  [ "$status" -eq "$expected" ] || fail "$*: status $status, not $expected"
}

campaign 0 FUZZ_FAST=0
[ "$calls" = "build.fuzz run,build.fuzz merge," ] || fail "plain campaign called: $calls"
grep -qE '^t +1000 .* 1 +0   MERGE-OUTER' <<<"$out" || fail "plain campaign's table: $out"

campaign 0 FUZZ_FAST=1
[ "$calls" = "build.fuzz-fast run,build.fuzz replay,build.fuzz-fast merge," ] ||
  fail "fast campaign called: $calls"
grep -q 'replayed under ASan' <<<"$out" || fail "fast campaign's table: $out"

campaign 1 FUZZ_FAST=1 STAND_IN_REPLAY_FAILS=start
grep -q 'ASan replay failed' <<<"$out" || fail "replay that did not start, table: $out"

campaign 1 FUZZ_FAST=1 STAND_IN_REPLAY_FAILS=input
grep -qE '^t +1000 .* 1 +1   .*ASan replay failed' <<<"$out" || fail "failed replay's table: $out"
[ -f "$tree/build.fuzz/failures/t-crash-1" ] || fail "the replay's failing input was not kept"

[ $failures -eq 0 ] && echo "run-fuzz: all checks passed"
exit $((failures > 0))
