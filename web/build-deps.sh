#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and its image, font and mixer add-ons,
# FreeType, Box2D, SQLite, Dear ImGui) from Debian's source packages with emscripten, as
# static libraries with thread support, into a prefix cached outside the checkout.
# Prints the prefix on its last line. A second run with the same sources and compiler
# finds the prefix complete and does nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${PZ_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pizzasling/web-deps}"
jobs="${JOBS:-$(nproc)}"
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype box2d sqlite3 imgui)

log() { echo "web-deps: $*" >&2; }

# The cache key: the source packages' versions, the compiler and this script.
src_dir="$cache_root/sources"
"$here/fetch-sources.sh" "$src_dir" "${packages[@]}" >&2
versions="$(cd "$src_dir" && ls ./*.dsc | sort | tr '\n' ' ')"
key="$( (echo "$versions"; emcc --version | head -1; cat "$0") | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
log "building the libraries into $prefix (once per source version)"
rm -rf "$prefix"
work="$prefix/.work"
mkdir -p "$work" "$prefix/lib" "$prefix/include"

# Emscripten's node-based optimiser needs Debian's node modules (acorn and friends).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EM_FROZEN_CACHE=
flags="-O2 -pthread"

unpack() {  # unpack PACKAGE -> prints the unpacked folder
  local dsc
  dsc="$(ls "$src_dir"/"$1"_*.dsc | head -1)"
  local out="$work/$1"
  if [ ! -d "$out" ]; then
    dpkg-source --no-check -x "$dsc" "$out" >/dev/null 2>&1 || {
      # Without dpkg-source's patches the upstream tree still builds.
      mkdir -p "$out"
      tar -xf "$(ls "$src_dir"/"$1"_*.orig.tar.* | grep -v -e '\.asc$' -e 'orig-' | head -1)" -C "$out" --strip-components=1
    }
  fi
  echo "$out"
}

cm() {  # cm SOURCE BUILD [cmake args...]: configure, build and install into the prefix
  local s="$1" b="$2"; shift 2
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >"$b.configure.log" 2>&1 \
    || { tail -30 "$b.configure.log" >&2; return 1; }
  cmake --build "$b" -j "$jobs" >"$b.build.log" 2>&1 || { tail -30 "$b.build.log" >&2; return 1; }
  cmake --install "$b" >"$b.install.log" 2>&1 || { tail -30 "$b.install.log" >&2; return 1; }
}

t0=$(date +%s)
log "SDL2"
cm "$(unpack libsdl2)" "$work/b-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON

log "FreeType"
cm "$(unpack freetype)" "$work/b-freetype" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

log "SDL2_ttf"
cm "$(unpack libsdl2-ttf)" "$work/b-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

log "SDL2_image"
cm "$(unpack libsdl2-image)" "$work/b-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_DEPS_SHARED=OFF

log "SDL2_mixer"
cm "$(unpack libsdl2-mixer)" "$work/b-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF

log "Box2D"
cm "$(unpack box2d)" "$work/b-box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

log "SQLite"
# The amalgamation is generated from the canonical tree (needs tclsh), natively.
sq="$(unpack sqlite3)"
if [ ! -f "$work/sqlite/sqlite3.c" ]; then
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$sq/configure" >configure.log 2>&1 && make -j "$jobs" sqlite3.c >make.log 2>&1) \
    || { tail -30 "$work/sqlite/make.log" "$work/sqlite/configure.log" >&2 2>/dev/null; exit 1; }
fi
# The browser's store has no shared memory between processes: no WAL there, one
# connection, no extensions.
emcc $flags -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=1 \
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"

log "Dear ImGui"
im="$(unpack imgui)"
mkdir -p "$work/imgui" "$prefix/include/imgui/backends"
objs=()
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_sdlrenderer; do
  o="$work/imgui/$(basename "$f").o"
  em++ $flags -std=c++17 -w -I"$im" -I"$im/backends" -I"$prefix/include/SDL2" -c "$im/$f.cpp" -o "$o"
  objs+=("$o")
done
emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
cp "$im"/*.h "$prefix/include/imgui/"
cp "$im"/backends/imgui_impl_sdl.h "$im"/backends/imgui_impl_sdlrenderer.h "$prefix/include/imgui/backends/"

rm -rf "$work"
touch "$prefix/.complete"
log "done in $(( $(date +%s) - t0 )) s"
echo "$prefix"
