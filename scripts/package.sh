#!/usr/bin/env bash
# Builds the Debian package quorvane_<version>_amd64.deb with CPack from a build folder
# (configured and built here when needed) and prints its path. dpkg-shlibdeps works out
# the library packages it depends on.
#
#   scripts/package.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bash scripts/install-deps.sh
if [ ! -f "$build/CPackConfig.cmake" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCHMARKS=OFF
fi
# Only what the package holds: the two programs, the picture module, the texture and the icon.
cmake --build "$build" -j"${PACKAGE_BUILD_JOBS:-$(nproc)}" --target quorvane quorvane-render quorvane-qtpictures install_files
rm -f "$build"/package/quorvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || { echo "package: cpack failed; see $build/package/_CPack_Packages/" >&2; exit 1; }
deb=("$build"/package/quorvane_*_amd64.deb)
[ -f "${deb[0]}" ] || { echo "package: cpack made no quorvane_*_amd64.deb in $build/package" >&2; exit 1; }
echo "${deb[0]}"
