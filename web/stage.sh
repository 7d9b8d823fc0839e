#!/usr/bin/env bash
# Puts the page's own files beside the built module (stage.sh SOURCE_DIR OUT_DIR): the
# page, its manifest and icon, the remote values it serves itself, and the service
# worker, whose cache is named after the contents it keeps (a new build, a new cache).
set -euo pipefail
src="$1"; out="$2"
cp "$src/web/index.html" "$src/web/manifest.webmanifest" "$src/web/icon.svg" "$out/"
cp "$src/resources/remote_config.json" "$out/remote_config.json"
files=(index.html game.js game.worker.js game.wasm game.data manifest.webmanifest icon.svg remote_config.json)
version="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-12)"
sed "s/@VERSION@/$version/" "$src/web/sw.js" >"$out/sw.js"
