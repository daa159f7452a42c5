#!/usr/bin/env bash
# Checks that scripts/install-deps.sh installs everything the built programs (and the
# picture module quorvane-render loads) load, on a
# fresh machine as well as on this one. For each shared library the programs (and the Qt
# plugins they load at run time) use, it finds the Debian package holding it (ldd, dpkg -S)
# and fails with a line for each
#   - library package that the install script's packages do not pull in, and
#   - package recommended by one of those library packages that the install script neither
#     pulls in nor lists as not needed (it installs without recommended packages).
# "Pulled in" is worked out by apt for a machine with nothing installed, so packages that
# happen to be on this machine already do not hide a missing one.
#
#   scripts/check-deps.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

programs=("$build/bin/quorvane" "$build/bin/quorvane-render" "$build/lib/quorvane/quorvane-qtpictures.so")
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "check-deps: $program is not built" >&2; exit 2; }
done
# Qt loads these with dlopen, so ldd on the programs does not show them: the platform
# plugins of the windowed program (X11) and of the renderer and tests (offscreen), and the
# image plugin that reads .ico pictures.
qt_plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)"
[ -d "$qt_plugins" ] || { echo "check-deps: cannot find Qt's plugin folder (qtpaths6)" >&2; exit 2; }
plugins=(platforms/libqxcb.so platforms/libqoffscreen.so imageformats/libqico.so)
files=("${programs[@]}")
for plugin in "${plugins[@]}"; do
  [ -f "$qt_plugins/$plugin" ] || { echo "check-deps: Qt plugin $qt_plugins/$plugin is missing" >&2; exit 1; }
  files+=("$qt_plugins/$plugin")
done

status=0
declare -A library_user=()  # library path -> the first file that loads it
for file in "${files[@]}"; do
  if ldd "$file" | grep -q 'not found'; then
    echo "check-deps: $file loads libraries that are not installed:" >&2
    ldd "$file" | grep 'not found' >&2
    status=1
  fi
  while read -r library; do
    library_user[$library]="${library_user[$library]:-$(basename "$file")}"
  done < <(ldd "$file" | awk '/=> \// { print $3 } /^\t\/[^ ]+ \(/ { print $1 }')
  # A plugin belongs to the package that holds it.
  case "$file" in "$qt_plugins"/*) library_user[$file]="the programs" ;; esac
done

# One dpkg -S for all paths (it reads its whole database each time). dpkg knows some
# libraries by their /lib path and others by /usr/lib, so each is asked for under both,
# and under its resolved name.
variants() {
  local real
  real="$(readlink -f "$1")"
  printf '%s\n' "$1" "$real" "${1#/usr}" "${real#/usr}" "/usr$1" "/usr$real"
}
declare -A owner=()
mapfile -t candidates < <(for library in "${!library_user[@]}"; do variants "$library"; done | sort -u)
while IFS= read -r line; do
  owner[${line#*: }]="${line%%: *}"
done < <(dpkg -S "${candidates[@]}" 2>/dev/null | grep -v ', ' || true)

declare -A loaded_by=()  # library package -> what loads it
for library in "${!library_user[@]}"; do
  package=""
  while read -r candidate; do
    package="${owner[$candidate]:-}"
    [ -z "$package" ] || break
  done < <(variants "$library")
  package="${package%%:*}"
  if [ -z "$package" ]; then
    echo "check-deps: no Debian package holds $library, loaded by ${library_user[$library]}" >&2
    status=1
  else
    loaded_by[$package]="${loaded_by[$package]:-${library_user[$library]} ($library)}"
  fi
done

# What apt installs from the install script's packages on a machine with nothing yet.
mapfile -t named < <(bash scripts/install-deps.sh --list)
empty_status="$(mktemp)"
trap 'rm -f "$empty_status"' EXIT
declare -A installed=()
while read -r package; do installed[$package]=1; done < <(
  apt-get install -s --no-install-recommends -o Dir::State::status="$empty_status" \
    -o Debug::NoLocking=1 "${named[@]}" 2>/dev/null | awk '/^Inst / { print $2 }')
if [ ${#installed[@]} -eq 0 ]; then
  echo "check-deps: apt could not work out what the install script installs (run apt-get update?)" >&2
  exit 2
fi

declare -A not_needed=()
while IFS= read -r line; do
  not_needed[${line%%:*}]="${line#*: }"
done < <(bash scripts/install-deps.sh --not-needed)

# The packages each library package recommends, from one apt-cache call.
declare -A recommends=()
current=""
while IFS= read -r line; do
  case "$line" in
    " "*Recommends:*) recommended="${line##*: }"; recommended="${recommended//[<>]/}"
                      recommends[$current]+=" $recommended" ;;
    " "*) ;;
    *) current="$line" ;;
  esac
done < <(apt-cache depends --no-depends --no-suggests --no-conflicts --no-breaks \
           --no-replaces --no-enhances --no-pre-depends "${!loaded_by[@]}" 2>/dev/null)

for package in $(printf '%s\n' "${!loaded_by[@]}" | sort); do
  if [ -z "${installed[$package]:-}" ]; then
    echo "check-deps: $package holds a library loaded by ${loaded_by[$package]}, but scripts/install-deps.sh does not install it" >&2
    status=1
  fi
  for recommended in ${recommends[$package]:-}; do
    if [ -z "${installed[$recommended]:-}" ] && [ -z "${not_needed[$recommended]:-}" ]; then
      echo "check-deps: $package (loaded by ${loaded_by[$package]}) recommends $recommended, which scripts/install-deps.sh neither installs nor lists as not needed" >&2
      status=1
    fi
  done
done

# A package listed as not needed that is installed anyway, or that no library package
# recommends, makes the list say something untrue.
for package in "${!not_needed[@]}"; do
  if [ -n "${installed[$package]:-}" ]; then
    echo "check-deps: $package is listed as not needed but scripts/install-deps.sh installs it" >&2
    status=1
  elif ! grep -qw -- "$package" <<<"${recommends[*]}"; then
    echo "check-deps: $package is listed as not needed but no library package recommends it" >&2
    status=1
  fi
done

if [ $status -eq 0 ]; then
  echo "check-deps: ${#loaded_by[@]} library packages; each, and each package they recommend, is installed by scripts/install-deps.sh or listed there as not needed"
fi
exit $status
