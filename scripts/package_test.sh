#!/bin/sh
# Builds the .deb, unpacks it into a scratch root (dpkg-deb -x: no root needed), checks what
# it holds and declares, and plays 600 headless frames from there. One summary line.
#   scripts/package_test.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
fail() { echo "package test: FAILED: $*" >&2; exit 1; }

mkdir -p "$build/package"
(cd "$build" && cpack -G DEB >"$build/package/cpack.log" 2>&1) || { cat "$build/package/cpack.log" >&2; fail "cpack"; }
deb=$(ls -t "$build"/package/pizzasling_*.deb | head -1)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pizzasling-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libsqlite3-0 libbox2d2; do
  case "$depends" in *"$lib "*|*"$lib,"*|*"$lib") ;; *) fail "Depends lacks $lib: $depends" ;; esac
done
for f in usr/bin/pizzasling usr/share/applications/pizzasling.desktop usr/share/icons/hicolor/scalable/apps/pizzasling.svg \
         usr/share/icons/hicolor/256x256/apps/pizzasling.png usr/share/metainfo/pizzasling.metainfo.xml \
         usr/share/pizzasling/LevelPacks/LevelPack_01.json; do
  [ -f "$scratch/root/$f" ] || fail "no $f in the package"
done
if strings "$scratch/root/usr/bin/pizzasling" | grep -qF "$root"; then fail "the binary holds the source tree's path"; fi

game="$scratch/root/usr/bin/pizzasling"
version=$("$game" --version)
summary=$("$game" --headless --frames 600 --summary --data-dir "$scratch/data" | tail -1)
case "$summary" in '{"frames": 600,'*) ;; *) fail "the run's summary: $summary" ;; esac
grep -qF "resources $scratch/root/usr/share/pizzasling" "$scratch/data/pizzasling.log" ||
  fail "the installed game did not take its own resources: $(grep 'Launcher :: data' "$scratch/data/pizzasling.log")"
if grep -q "missing\|cannot" "$scratch/data/pizzasling.log"; then fail "the run logged: $(grep -m3 'missing\|cannot' "$scratch/data/pizzasling.log")"; fi

echo "package test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -c "$deb" | grep -vc '/$') files), $version," \
  "600 frames from the unpacked root with its own resources; Depends: $depends"
