#!/usr/bin/env bash
# The long soak: many whole matches, every remote feature on, under AddressSanitizer + UndefinedBehaviorSanitizer
# (one process, so what accumulates between matches shows) and, at the same time, under ThreadSanitizer (a few
# processes side by side) and in the Release build (one process, for resident memory). Every process runs as a
# player runs the game: nothing in its environment changes the allocator. Fails on any sanitizer report, broken
# invariant, stuck or failed match, non-zero exit or crash, when an answer of an offer (the home screen's extra
# members and offline earnings, half time, extra time, double reward) was never taken, when the heap left
# between matches grows under ASan, and when the Release process's resident memory grows 5% or more from match
# 10 to the last match. Not part of ./test (about 30 minutes on a 15-core machine); ./test plays a short
# version (tests/game/soak).
#
#   tools/soak/soak.sh [--matches N] [--asan-matches A] [--tsan-matches M] [--seed S] [--no-build]
#
# --matches is the Release process's count and, unless --asan-matches says otherwise, the ASan process's.
#
# Builds the runner in build/test (ASan+UBSan), build/tsan (TSan) and build/release, the folders ./test and
# ./play use; SOAK_ASAN_BUILD, SOAK_TSAN_BUILD and SOAK_RELEASE_BUILD choose others. Logs go to SOAK_OUT
# (build/soak).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

matches=100
asan_matches=
tsan_matches=20
seed=1000
build=1
while (($#)); do
    case "$1" in
        --matches) matches=$2; shift 2 ;;
        --asan-matches) asan_matches=$2; shift 2 ;;
        --tsan-matches) tsan_matches=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
        *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
done
asan_matches=${asan_matches:-$matches}

asan_build=${SOAK_ASAN_BUILD:-build/test}
tsan_build=${SOAK_TSAN_BUILD:-build/tsan}
release_build=${SOAK_RELEASE_BUILD:-build/release}
out=${SOAK_OUT:-build/soak}
payload=$root/tools/soak/all-features.json
# Every match starts as after an hour and a half away with the offline-earnings upgrade bought, so that the home
# screen's offline earnings are offered too.
away="--away 90 --offline-level 3"
maps=City,Pirate,Zombie,Farm

if ((build)); then
    scripts/deps.sh
    cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHRONG_SANITIZE=ON >/dev/null
    cmake --build "$asan_build" --target throng-sim
    cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHRONG_TSAN=ON >/dev/null
    cmake --build "$tsan_build" --target throng-sim
    cmake -S . -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_TESTS=OFF >/dev/null
    cmake --build "$release_build" --target throng-sim
fi

rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The game makes its own allocator settings (app/cli/Allocator.h); one inherited from the caller's shell would
# measure another process than the one players run.
unset GLIBC_TUNABLES $(compgen -e | grep '^MALLOC_' || true)
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# ThreadSanitizer runs about 4x slower than the ASan build, so its matches are shared among a few processes
# that run beside the long ASan process. Each process has its own data folder: matches played accumulate in
# it, so the features that wait for a number of matches come on during the run.
tsan_jobs=$(( $(nproc) > 4 ? 4 : 1 ))
((tsan_jobs > tsan_matches)) && tsan_jobs=$tsan_matches
tsan_pids=()
start=$(date +%s)
for ((j = 0; j < tsan_jobs; ++j)); do
    n=$(( tsan_matches / tsan_jobs + (j < tsan_matches % tsan_jobs ? 1 : 0) ))
    ((n > 0)) || continue
    s=$(( seed + 100000 + j * 1000 ))
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        "$tsan_build/app/sim/throng-sim" --matches "$n" --seed "$s" --map "$maps" --config "$payload" --check-every 1 $away \
        --data-dir "$out/tsan-data-$j" --json --quiet >"$out/tsan-$j.jsonl" 2>"$out/tsan-$j.log" &
    tsan_pids+=($!)
done

# Resident memory is judged here, not under ASan: ASan's own books (shadow pages, the stack depot) grow with every
# new address and allocation stack it meets, while the heap stays flat.
"$release_build/app/sim/throng-sim" --matches "$matches" --seed "$seed" --map "$maps" \
    --config "$payload" --check-every 1 $away --data-dir "$out/release-data" --json --quiet >"$out/release.jsonl" 2>"$out/release.log" &
release_pid=$!

echo "soak: $asan_matches matches under ASan+UBSan (seeds $seed..$((seed + asan_matches - 1))), $matches in Release, $tsan_matches under TSan in $tsan_jobs processes"
asan_rc=0
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0" \
    "$asan_build/app/sim/throng-sim" --matches "$asan_matches" --seed "$seed" --map "$maps" --config "$payload" --check-every 1 $away \
    --data-dir "$out/asan-data" --json --quiet >"$out/asan.jsonl" 2>"$out/asan.log" || asan_rc=$?
tsan_rc=0
for pid in "${tsan_pids[@]}"; do
    wait "$pid" || tsan_rc=$?
done
release_rc=0
wait "$release_pid" || release_rc=$?
elapsed=$(( $(date +%s) - start ))

failed=0
fail() { echo "soak: FAIL: $*"; failed=1; }

report='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|WARNING: ThreadSanitizer|SUMMARY: .*Sanitizer|INVARIANT|throng-sim: frame'
for log in "$out"/asan.log "$out"/tsan-*.log "$out"/release.log; do
    if grep -Eq "$report" "$log"; then
        fail "$log:"
        grep -E -m 5 "$report" "$log" | sed 's/^/    /'
    fi
done
((asan_rc == 0)) || fail "the ASan runner exited with $asan_rc (see $out/asan.log)"
((tsan_rc == 0)) || fail "a TSan runner exited with $tsan_rc (see $out/tsan-*.log)"
((release_rc == 0)) || fail "the Release runner exited with $release_rc (see $out/release.log)"

played=$(grep -c '"seed"' "$out/asan.jsonl" || true)
tsan_played=$(cat "$out"/tsan-*.jsonl 2>/dev/null | grep -c '"seed"' || true)
release_played=$(grep -c '"seed"' "$out/release.jsonl" || true)
((played == asan_matches)) || fail "ASan: $played of $asan_matches matches finished"
((release_played == matches)) || fail "Release: $release_played of $matches matches finished"
((tsan_played == tsan_matches)) || fail "TSan: $tsan_played of $tsan_matches matches finished"
if grep -q '"failure"' "$out"/asan.jsonl "$out"/tsan-*.jsonl "$out"/release.jsonl; then
    fail "an invariant broke:"
    grep -h -o '"failure":{[^}]*}' "$out"/asan.jsonl "$out"/tsan-*.jsonl "$out"/release.jsonl | head -5 | sed 's/^/    /'
fi
if grep -q '"error"' "$out"/asan.jsonl "$out"/tsan-*.jsonl "$out"/release.jsonl; then
    fail "a match could not be played or saved:"
    grep -h -o '"error":"[^"]*' "$out"/asan.jsonl "$out"/tsan-*.jsonl "$out"/release.jsonl | head -5 | sed 's/^/    /'
fi

# Memory after each match, the match's engine gone: resident (rss_mb, freed memory handed back first) and the heap
# still allocated (heap_mb, as the allocator counts it: a leak grows it whatever the allocator keeps resident).
series() { grep -o "\"$2\":[0-9.eE+-]*" "$out/$1.jsonl" | cut -d: -f2 || true; }
trend() {
    awk -v first=10 '
        { v[NR] = $1; if (NR >= first && $1 > max) max = $1 }
        END {
            if (NR < first) { print "n/a"; exit }
            printf "%.2f %.2f %.2f %.2f %d\n", v[first], v[NR], max, (v[NR] - v[first]) / v[first] * 100, NR
        }'
}
memory() { # run, field, label
    local t
    t=$(series "$1" "$2" | trend)
    if [[ "$t" == "n/a" ]]; then
        fail "$1: fewer than 10 matches, no memory trend"
        return 1
    fi
    read -r first last max growth n <<<"$t"
    echo "soak: $1 $3 after match 10: $first MB, after match $n: $last MB (growth $growth%), highest $max MB"
}
if memory release rss_mb "resident memory"; then
    awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || fail "Release: resident memory grew $growth% from match 10 to match $n"
fi
memory asan rss_mb "resident memory (ASan's books included; not judged)" || true
for run in asan release; do
    if memory "$run" heap_mb "heap in use"; then
        # What is left between matches is a few hundred kB of statics and caches, so a small change is noise.
        awk -v a="$first" -v b="$last" 'BEGIN { exit !(b - a < 0.5 || (b - a) / a < 0.05) }' ||
            fail "$run: the heap grew from $first MB to $last MB between match 10 and match $n"
    fi
done

# The same seeds in the same order: the two builds should play the same matches (reported, not judged: a
# compiler may round floating point differently at another optimisation level). Only as many as both played.
key() { grep -o '"player_place":[0-9]*,"ranking":\[[^]]*\],' "$out/$1.jsonl" || true; }
both=$((asan_matches < matches ? asan_matches : matches))
same=$(paste -d'\n' <(key asan | head -n "$both") <(key release | head -n "$both") | paste - - |
    awk -F'\t' '$1 == $2 { n++ } END { print n + 0 }')
echo "soak: ASan and Release played $same of $both matches identically"

# Every answer of every offer was taken somewhere in the run (the autopilot answers by a seeded choice). The
# half-time boost is offered only with HalfTimeConfig.UseMinionBoost, a built-in record: the payload's
# "HalfTimeConfig" section turns it on for the runner's run alone.
for branch in extra_members:take extra_members:skip offline_earnings:collect offline_earnings:multiply \
    half_time:continue half_time:boost extra_time:take extra_time:refuse extra_time:time_out \
    double_reward:double double_reward:continue; do
    grep -q "{\"answer\":\"${branch#*:}\",\"offer\":\"${branch%%:*}\"}" "$out"/asan.jsonl "$out"/tsan-*.jsonl \
        "$out"/release.jsonl || fail "no match answered the ${branch%%:*} offer with ${branch#*:}"
done

# Levels the upgrade autopilot bought on the home screen before the matches. Reported, not required: in the coins
# variant (on in the payload) the results hand no population to the balance, so there may be nothing to spend.
upgrades=$(grep -o '"via":"[a-z_]*"' "$out"/asan.jsonl "$out"/tsan-*.jsonl "$out"/release.jsonl | wc -l)
echo "soak: $upgrades upgrade levels bought by the autopilot"

ext=$(grep -o '"extra_times":[0-9]*' "$out"/asan.jsonl "$out"/tsan-*.jsonl | awk -F: '{ s += $NF } END { print s + 0 }')
deaths=$(grep -c '"player_dead":true' "$out/asan.jsonl" || true)
mean=$(grep -o '"mean":[0-9.eE+-]*' "$out/asan.jsonl" | cut -d: -f2 | awk '{ s += $1 } END { if (NR) printf "%.2f", s / NR }')
echo "soak: $played ASan + $tsan_played TSan + $release_played Release matches in $((elapsed / 60)) min $((elapsed % 60)) s; $ext extra times granted; player killed in $deaths of $played ASan matches; mean ASan frame $mean ms"
if ((failed)); then
    echo "soak: FAILED (logs in $out)"
    exit 1
fi
echo "soak: clean (logs in $out)"
