#!/usr/bin/env bash
# Builds the JSON-loaders fuzzer (payload, preferences, map, sound bank, sprite manifest, mesh file) with
# clang's libFuzzer, ASan and UBSan, and runs it for a bounded time.
#   tools/fuzz/run-json-fuzzer.sh [SECONDS] [JOBS]        (defaults 60 and 1 process)
# Work files (binary, corpus, crash inputs) go to $FUZZ_WORK_DIR, default /tmp/throng-json-fuzz; the loaders'
# own files go to a folder per process under $FUZZ_DATA_DIR, default /dev/shm.
# Seeds: the shipped maps, sound bank, sprite manifests and world meshes, the documented payload and a small
# preferences file. A damaged payload is set aside and the shipped one (from this tree) is served instead.
# Exit code is libFuzzer's: non-zero when it found a crash or a broken check.
set -euo pipefail

seconds="${1:-60}"
jobs="${2:-1}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${FUZZ_WORK_DIR:-/tmp/throng-json-fuzz}"
mkdir -p "$work/corpus" "$work/crashes"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined,float-cast-overflow \
    -fno-sanitize-recover=undefined,float-cast-overflow \
    -I "$root" -DTHRONG_ASSETS_DIR_DEFAULT="\"$root/assets\"" \
    "$root/tools/fuzz/json_loaders_fuzz.cpp" \
    "$root/engine/core/FileRead.cpp" \
    "$root/engine/core/JsonParse.cpp" \
    "$root/engine/core/Log.cpp" \
    "$root/engine/core/Math.cpp" \
    "$root/engine/core/Paths.cpp" \
    "$root/engine/core/Preferences.cpp" \
    "$root/engine/audio/SoundBank.cpp" \
    "$root/engine/render/Mesh.cpp" \
    "$root/engine/render/MeshBuilder.cpp" \
    "$root/engine/render/MeshFile.cpp" \
    "$root/engine/render/MeshLibrary.cpp" \
    "$root/engine/ui/SpriteAtlas.cpp" \
    "$root/game/arena/MapData.cpp" \
    "$root/game/services/AnalyticsLog.cpp" \
    "$root/game/services/HouseAd.cpp" \
    "$root/game/services/LocalNimbraSdk.cpp" \
    "$root/game/services/NimbraTypes.cpp" \
    -o "$work/json_loaders_fuzz"

cp -f "$root"/assets/maps/*.json "$work/corpus/"
cp -f "$root/assets/sounds/soundbank.json" "$work/corpus/"
# world.json is far above -max_len: its meshes are seeds one by one (a ".low" stand-in with its namesake).
python3 - "$root/assets/meshes/world.json" "$work/corpus" <<'PY'
import json, sys
meshes = json.load(open(sys.argv[1]))["meshes"]
for name, mesh in meshes.items():
    if name.endswith(".low"):
        continue
    seed = {name: mesh}
    if name + ".low" in meshes:
        seed[name + ".low"] = meshes[name + ".low"]
    text = json.dumps({"meshes": seed}, separators=(",", ":"))
    if len(text) <= 32768:
        with open(f"{sys.argv[2]}/world_{name}.json", "w") as out:
            out.write(text)
PY
for manifest in "$root"/assets/ui/*/sprites.json; do
    cp -f "$manifest" "$work/corpus/sprites_$(basename "$(dirname "$manifest")").json"
done
sed -n '/^```json$/,/^```$/{/^```/d;p}' "$root/docs/REMOTE_CONFIG.md" > "$work/corpus/payload.json"
printf '{\n  "PLAYER_PREFS_PLAYER_NAME": "Player",\n  "VOLUME": 0.5,\n  "LEVEL": 3\n}\n' > "$work/corpus/preferences.json"
chmod u+w "$work/corpus/"*

cd "$work"
flags=(-max_total_time="$seconds" -max_len=32768 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
       -artifact_prefix="$work/crashes/")
if [[ "$jobs" -gt 1 ]]; then
    # Independent processes sharing the corpus folder, each logging to fuzz-N.log here; each stops at the first
    # crash, and the exit code is non-zero when any did.
    rm -f fuzz-*.log
    status=0
    ./json_loaders_fuzz "${flags[@]}" -jobs="$jobs" -workers="$jobs" "$work/corpus" || status=$?
    grep -h -E '^(stat::number_of_executed_units|Done [0-9]+ runs)' fuzz-*.log || true
    if grep -l -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal' fuzz-*.log; then
        status=1
    fi
    exit "$status"
fi
exec ./json_loaders_fuzz "${flags[@]}" "$work/corpus"
