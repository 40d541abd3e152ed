#!/usr/bin/env bash
# Formats C++ files with the repository's .clang-format: the files given, or else every C++ file that differs
# from the last commit (staged, unstaged or new).
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
if (($# == 0)); then
    mapfile -t files < <( (git diff --name-only HEAD; git ls-files --others --exclude-standard) |
                          grep -E '\.(h|cpp)$' | sort -u)
else
    files=("$@")
fi
for f in "${files[@]}"; do
    [[ -f "$f" ]] && clang-format -i "$f"
done
