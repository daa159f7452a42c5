#!/bin/sh
# The manual page and quorvane-render --help name the same options: both are made from the
# program's option table, the page at build time. Each option the one names and the other
# does not is printed.
# usage: check_man_page.sh QUORVANE_RENDER MAN_PAGE
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$1" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u > "$scratch/help"
# The page writes each hyphen as \-.
grep -o -- '\\-\\-[a-z][a-z0-9]*\(\\-[a-z0-9][a-z0-9]*\)*' "$2" | sed 's/\\-/-/g' | sort -u > "$scratch/page"
status=0
[ -s "$scratch/help" ] || { echo "$1 --help names no option"; status=1; }
for option in $(comm -23 "$scratch/help" "$scratch/page"); do
  echo "$option is in the help but not in $2"
  status=1
done
for option in $(comm -13 "$scratch/help" "$scratch/page"); do
  echo "$option is in $2 but not in the help"
  status=1
done
man -l "$2" >/dev/null 2>&1 || { command -v man >/dev/null && echo "man cannot read $2" && status=1; }
exit $status
