#!/usr/bin/env bash
# Builds the save-reader fuzzer with clang's libFuzzer, ASan and UBSan, and runs it for a bounded time.
#   tools/fuzz/run-save-fuzzer.sh [SECONDS]        (default 60)
# Work files (binary, corpus, crash inputs) go to $FUZZ_WORK_DIR, default /tmp/throng-save-fuzz.
# Seeds: the save fixtures in ../shared/fixtures/nrbf. Exit code is libFuzzer's: non-zero when it found a crash.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${FUZZ_WORK_DIR:-/tmp/throng-save-fuzz}"
fixtures="${THRONG_FIXTURES_DIR:-$root/tests/fixtures}/nrbf"
mkdir -p "$work/corpus" "$work/crashes"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I "$root" \
    "$root/tools/fuzz/save_reader_fuzz.cpp" \
    "$root/game/boot/nrbf/NrbfReader.cpp" \
    "$root/game/boot/nrbf/NrbfWriter.cpp" \
    "$root/game/boot/BinaryPrefs.cpp" \
    "$root/engine/core/Log.cpp" \
    "$root/engine/core/Paths.cpp" \
    -o "$work/save_reader_fuzz"

if compgen -G "$fixtures/*.marluxsave" > /dev/null; then
    cp -f "$fixtures"/*.marluxsave "$work/corpus/"
    chmod u+w "$work/corpus/"*
fi

cd "$work"
exec ./save_reader_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus"
