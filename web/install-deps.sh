#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need (the compiler, the
# browser, the source-package tools, tcl for SQLite's amalgamation, the Ogg Vorbis encoder). Quiet when present.
set -euo pipefail
packages=(emscripten chromium dpkg-dev tcl vorbis-tools nodejs nlohmann-json3-dev fonts-dejavu-core cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine's own node may stand in for Debian's.
if command -v node >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}")
fi
read -ra missing <<<"${missing[*]}"
[ ${#missing[@]} -eq 0 ] && exit 0
echo "web-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
  echo "web-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2; exit 1; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
