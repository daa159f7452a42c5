#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the programs need.
# Does nothing when every package is already there, so it is cheap to run before each build.
# Packages are installed without the ones they only recommend, so every package the
# programs need at run time is named here, and every recommended one they do not need is
# listed below with the reason; scripts/check-deps.sh holds the programs to both lists.
#
#   scripts/install-deps.sh               installs what is missing
#   scripts/install-deps.sh --list        prints the packages it installs
#   scripts/install-deps.sh --runtime     prints the run-time packages no library names
#   scripts/install-deps.sh --not-needed  prints "package: reason" for each package left out
set -euo pipefail

build=(
  build-essential cmake g++ pkg-config
  # The test command's builds run on Ninja: a target's sources compile while the libraries
  # it links are still being built.
  ninja-build
  qt6-base-dev qt6-svg-dev
  libwmf-dev libemf2svg-dev
  libcurl4-openssl-dev
  # PNG pictures written by the programs' own code: compressed by libdeflate.
  libdeflate-dev
  # quorvane-render's animated WebP and GIF files; libimagequant chooses and dithers each
  # GIF frame's palette.
  libwebp-dev libgif-dev libimagequant-dev
  # Scene files are JSON.
  nlohmann-json3-dev
  # Solids for printing are written as 3MF: lib3mf's headers (its shared library is a
  # run-time package below).
  lib3mf-dev
)
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  clang libclang-rt-14-dev
  xvfb xauth
  # check-deps.sh: dpkg-shlibdeps; package.sh: the Debian package.
  dpkg-dev
  # The test command validates the metainfo and the desktop entry.
  appstream desktop-file-utils
  # Exported meshes are read back by independent readers.
  python3-meshio assimp-utils
  # Exported solids are checked as a slicer reads them.
  admesh
)
# The web page (scripts/web.sh) and its tests in a headless browser (scripts/web-test.sh):
# the WebAssembly compiler, the browser and node for puppeteer-core (tests/web's lock file).
web=(
  emscripten chromium nodejs
)
# Debian's nodejs leaves npm to a package of its own; a node that brings its own npm (as
# NodeSource's does) conflicts with that package, so it is asked for only where npm is missing.
if ! command -v npm >/dev/null 2>&1; then web+=(npm); fi
# Needed at run time without a library depending on them; the Debian package depends on
# the same ones (packaging/CMakeLists.txt).
runtime=(
  # libwmf draws every Windows metafile with these fonts, and fails without them.
  fonts-urw-base35
  # libcurl needs the certificate store for https addresses of the default texture.
  ca-certificates
  # lib3mf writes 3MF solids; the programs open it with dlopen only when one is written,
  # so no link names it.
  lib3mf1
)
# Recommended by a library the programs load, and not needed: "package: reason".
not_needed=(
  "qt6-gtk-platformtheme: GTK-styled dialogs; Qt's own dialogs serve"
  "qt6-translations-l10n: the program's texts are English only"
  "libglib2.0-data: GLib's translations and MIME data; the programs do not use GLib's MIME lookups"
  "xdg-user-dirs: well-known user folders (Pictures, Documents); dialogs open in the program's folder"
  "libldap-common: LDAP configuration; downloads use http and https only"
  "libsasl2-modules: SASL mechanisms for LDAP and mail; downloads use http and https only"
  "publicsuffix: cookie domain checks; downloads keep no cookies"
  "krb5-locales: Kerberos message translations; not used"
  "libgpg-error-l10n: translations of libgcrypt's error texts, which the programs never show"
  "uuid-runtime: the uuidd daemon; libuuid makes its identifiers without it"
)

case "${1:-}" in
  --list) printf '%s\n' "${build[@]}" "${tests[@]}" "${web[@]}" "${runtime[@]}"; exit 0 ;;
  --runtime) printf '%s\n' "${runtime[@]}"; exit 0 ;;
  --not-needed) printf '%s\n' "${not_needed[@]}"; exit 0 ;;
  "") ;;
  *) echo "usage: $0 [--list | --runtime | --not-needed]" >&2; exit 2 ;;
esac

packages=("${build[@]}" "${tests[@]}" "${web[@]}" "${runtime[@]}")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
