#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a program's manual page from its own help, so that the page says what the built
# program says: the synopsis and options of `PROGRAM --help` and, when that lists verbs
# (after a line "verbs:"), the text of `PROGRAM VERB --help` for each of them. EXTRA holds
# the one-line summary for NAME on its first line, then roff sections: those before a line
# `.\" options` come before OPTIONS, the rest close the page.
#   make-manpage.sh PROGRAM VERSION DATE EXTRA OUTPUT
set -euo pipefail
prog=$1 version=$2 date=$3 extra=$4 out=$5
name=$(basename "$prog")

# Text for roff: backslashes and dashes escaped, no line may start with a control character.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# The verb names of the list after "verbs:": each line without its bracketed groups and its
# "--option VALUE" pairs starts with the verb; a verb of two words ("eq export") is one the
# program gives help for under both words.
verb_names() {
  sed -n '/^verbs:/,$p' | tail -n +2 |
    sed -E -e ':a' -e 's/\[[^][]*\]//g' -e 'ta' -e 's/--[a-z-]+ [A-Z]+//g' |
    awk 'NF { print $1, $2 }' | while read -r first second; do
      if [[ $second =~ ^[a-z][a-z-]*$ ]] && "$prog" "$first $second" --help >/dev/null 2>&1; then
        echo "$first $second"
      else
        echo "$first"
      fi
    done | awk '!seen[$0]++'
}

# One block of help text: an indented line "  TERM   text" (two spaces or more between, or
# one after an option and its value) becomes a tagged paragraph, every other line runs on; "nested" indents the list.
body() {
  local nested=${1:-} in_list=0
  while IFS= read -r line; do
    # An option whose name and value fill the column leave one space before its text.
    if [[ $line =~ ^\ +([^ ].*[^ ])\ \ +([^ ].*)$ ]] ||
      [[ $line =~ ^\ +(--?[a-z][a-z-]*\ [A-Z][^ ]*)\ ([^ ].*)$ ]]; then
      ((in_list)) || { [[ -n $nested ]] && echo ".RS"; in_list=1; }
      printf '.TP\n\\fB%s\\fR\n%s\n' "$(roff <<<"${BASH_REMATCH[1]}")" \
        "$(roff <<<"${BASH_REMATCH[2]}")"
    else
      if ((in_list)) && [[ ! $line =~ ^\ \ + ]]; then
        [[ -n $nested ]] && echo ".RE"
        in_list=0
      fi
      [[ -n $line ]] && sed -e 's/^ *//' <<<"$line" | roff
    fi
  done
  ((in_list)) && [[ -n $nested ]] && echo ".RE"
  return 0
}

help=$("$prog" --help)
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  printf '.TH %s 1 "%s" "%s %s" "User Commands"\n' "${name^^}" "$date" "$name" "$version"
  echo ".SH NAME"
  printf '%s \\- %s\n' "$(roff <<<"$name")" "$(head -n 1 "$extra" | roff)"
  echo ".SH SYNOPSIS"
  echo ".nf"
  # The usage lines: the first line and those indented to continue it.
  awk 'NR == 1 || (/^   / && !/^ *-/ && go) { print; go = 1; next } { exit }' <<<"$help" |
    sed -e 's/^usage: //' -e 's/^ *//' | roff
  echo ".fi"
  tail -n +2 "$extra" | sed -n '/^\.\\" options$/q;p'
  echo ".SH OPTIONS"
  awk 'NR == 1 { next } /^verbs:/ { exit } { print }' <<<"$help" |
    awk 'started || /^ +-/ { started = 1; print }' | body
  verbs=$(verb_names <<<"$help")
  if [[ -n $verbs ]]; then
    echo ".SH VERBS"
    while IFS= read -r verb; do
      verb_help=$("$prog" "$verb" --help)
      echo ".TP"
      printf '\\fB%s\\fR\n' "$(head -n 1 <<<"$verb_help" | sed -e "s/^usage: $name //" | roff)"
      tail -n +2 <<<"$verb_help" | body nested
    done <<<"$verbs"
  fi
  tail -n +2 "$extra" | sed -n '/^\.\\" options$/,$p' | tail -n +2
} >"$tmp"
mv "$tmp" "$out"
