#!/usr/bin/env bash
# Checks the Debian package as a user would get it: unpacks it into a scratch root
# (dpkg -x), checks what it holds and depends on, validates its desktop entry and
# metainfo, and draws the default scene with the unpacked quorvane-render, which must find
# its texture in share/quorvane/ and give the same picture, byte for byte, as the build's
# program, and read a PNG texture through its picture module in lib/quorvane/.
#
#   scripts/check-package.sh DEB [BUILD_DIR]     (default build folder: build)
set -euo pipefail
cd "$(dirname "$0")/.."
deb="${1:?usage: $0 DEB [BUILD_DIR]}"
build="${2:-build}"
export QT_QPA_PLATFORM=offscreen

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

version="$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
[ "$(basename "$deb")" = "quorvane_${version}_amd64.deb" ] || fail "$deb is not named quorvane_${version}_amd64.deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
grep -q "^## $version " CHANGELOG.md || fail "CHANGELOG.md has no section for $version"

# Depends: the libraries dpkg-shlibdeps found, and each run-time package.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libqt6widgets6 libwmf-0.2-7 libemf2svg1 libcurl4 $(bash scripts/install-deps.sh --runtime); do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
app_id=org.quorvane.Quorvane
for file in usr/bin/quorvane usr/bin/quorvane-render usr/lib/quorvane/quorvane-qtpictures.so \
            usr/share/quorvane/TEXTURE.bmp \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/48x48/apps/$app_id.png \
            usr/share/icons/hicolor/128x128/apps/$app_id.png \
            usr/share/icons/hicolor/256x256/apps/$app_id.png; do
  [ -s "$root/$file" ] || fail "the package holds no $file"
done
[ "$("$root/usr/bin/quorvane-render" --help >/dev/null 2>&1; echo $?)" = 0 ] || fail "the unpacked quorvane-render --help fails"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo's release is not $version"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >&2; fail "the metainfo is not valid"; }
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry is not valid"

# The unpacked program in a home of its own: it finds its texture beside bin/ and copies
# it into the user's data folder; nothing is written into bin/.
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  "$root/usr/bin/quorvane-render" --out "$scratch/installed.png"
[ -f "$scratch/home/data/quorvane/TEXTURE.bmp" ] || fail "the unpacked program made no copy of its texture in the user's data folder"
[ ! -e "$root/usr/bin/TEXTURE.bmp" ] || fail "the unpacked program wrote into its bin/ folder"
cmp "$root/usr/share/quorvane/TEXTURE.bmp" "$scratch/home/data/quorvane/TEXTURE.bmp" ||
  fail "the copied texture differs from the packaged one"

# The build's program on the same texture: the bundled one as the build made it.
"$build/bin/quorvane-render" --texture "$build/packaging/TEXTURE.bmp" --out "$scratch/built.png"
cmp "$build/packaging/TEXTURE.bmp" "$root/usr/share/quorvane/TEXTURE.bmp" || fail "the packaged texture is not the build's"
cmp "$scratch/built.png" "$scratch/installed.png" || fail "the unpacked program draws a different picture from the build's"
# A texture in a format Qt reads comes through the unpacked picture module.
"$build/bin/quorvane-render" --texture "$build/packaging/TEXTURE.bmp" --texture-window 40x30 \
  --out "$scratch/small.png"
HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  "$root/usr/bin/quorvane-render" --texture "$scratch/small.png" --out "$scratch/from-png.bmp" ||
  fail "the unpacked program cannot read a PNG texture or write a BMP picture through its picture module"
echo "check-package: $(basename "$deb") unpacks, validates and draws the default scene as the build does"
