#!/bin/sh
# Every option that quorvane-render --help lists is described in the manual page.
# usage: check_man_page.sh QUORVANE_RENDER MAN_PAGE
set -eu
missing=0
for option in $("$1" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
  # The page writes each hyphen as \-.
  escaped=$(printf '%s' "$option" | sed 's/-/\\-/g')
  if ! grep -qF -- "$escaped" "$2"; then
    echo "$option is not in $2"
    missing=1
  fi
done
man -l "$2" >/dev/null 2>&1 || { command -v man >/dev/null && echo "man cannot read $2" && missing=1; }
exit $missing
