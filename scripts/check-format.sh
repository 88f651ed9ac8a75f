#!/usr/bin/env bash
# Fails, naming the files, when a C++ source or header of the repository is not as clang-format
# (with the repository's .clang-format) would write it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

if [ -e .git ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

# One clang-format for all of them: it names every place it would change, "file:line:column: error".
if ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "Not formatted (run clang-format -i on them):" >&2
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error.*/  \1/p' <<<"$report" | sort -u >&2
  exit 1
fi
echo "${#files[@]} files formatted"
