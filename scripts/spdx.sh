#!/usr/bin/env bash
# Every source file of the project carries the one-line licence identifier
#   SPDX-License-Identifier: GPL-3.0-or-later
# in its own comment syntax, on its first line (after a #! line).
#   scripts/spdx.sh          adds it where it is missing
#   scripts/spdx.sh --check  lists the files without it and fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
id="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
[ "${1:-}" = --check ] && check=1

# The comment that carries the identifier, by file kind; nothing for files that are not ours
# to annotate (the language tables ship byte for byte, fuzz seeds are data).
comment_for() {
  case "$1" in
    fuzz/corpus/*) ;;
    *.h | *.cpp | *.js) echo "// $id" ;;
    *.css) echo "/* $id */" ;;
    *.html) echo "<!-- $id -->" ;;
    *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.py | *.bash-completion | \
      .ci/run | packaging/debian/postinst | packaging/debian/postrm | *.service | *.rules)
      echo "# $id" ;;
  esac
}

missing=()
while IFS= read -r f; do
  [ -f "$f" ] || continue
  c=$(comment_for "$f")
  [ -n "$c" ] || continue
  head -n 3 "$f" | grep -qF "$id" && continue
  if [ $check -eq 1 ]; then
    missing+=("$f")
    continue
  fi
  if head -n 1 "$f" | grep -q '^#!'; then
    { head -n 1 "$f"; echo "$c"; tail -n +2 "$f"; } >"$f.spdx"
  else
    { echo "$c"; cat "$f"; } >"$f.spdx"
  fi
  chmod --reference="$f" "$f.spdx"
  mv "$f.spdx" "$f"
done < <(git ls-files)

if [ $check -eq 1 ] && [ ${#missing[@]} -gt 0 ]; then
  printf 'no licence identifier: %s\n' "${missing[@]}"
  echo "${#missing[@]} files without the licence identifier (scripts/spdx.sh adds it)"
  exit 1
fi
exit 0
