#!/bin/sh
# Plays the novice pilot's first two matches on a fresh data folder for each of SEEDS seeds (the four maps in
# turn: seed s plays map s mod 4) and prints one JSON line per match, with the seed's run in "run".
# usage: tools/balance/novice_runs.sh [SEEDS] [--config FILE] [--pilot P] [--matches N]   (from the repository)
# Parallel runs: BALANCE_JOBS (default 4). The runner: build/release/app/sim/throng-sim.
set -eu
seeds=${1:-40}
[ $# -gt 0 ] && shift
sim=${THRONG_SIM:-build/release/app/sim/throng-sim}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pilot=novice matches=2 config=""
while [ $# -gt 0 ]; do
    case $1 in
    --config) config=$2; shift 2 ;;
    --pilot) pilot=$2; shift 2 ;;
    --matches) matches=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
seq 1 "$seeds" | xargs -P "${BALANCE_JOBS:-4}" -I{} sh -c '
    s={}; map=$(echo "City Pirate Zombie Farm" | cut -d" " -f$((s % 4 + 1)))
    '"$sim"' --pilot '"$pilot"' --matches '"$matches"' --seed $((s * 100)) --map $map --data-dir '"$out"'/$s \
        --json --quiet '"${config:+--config $config}"' 2>/dev/null |
        sed "s/^{/{\"run\":$s,/" > '"$out"'/$s.jsonl'
cat "$out"/*.jsonl
