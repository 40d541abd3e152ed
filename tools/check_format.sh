#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source is not in the repository's clang-format style.
# Run tools/format.sh to fix what you changed.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed (scripts/deps.sh installs it)"
    exit 1
fi
bad=()
while IFS= read -r f; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find engine game app tests bench tools -name '*.h' -o -name '*.cpp')
if ((${#bad[@]})); then
    printf 'not formatted: %s\n' "${bad[@]}"
    echo "run tools/format.sh FILE... (clang-format 14 with the repository's .clang-format)"
    exit 1
fi
