#!/usr/bin/env bash
# Downloads Debian's source packages of the libraries the browser build links, into $1,
# through an apt configuration of our own: a deb-src list for the machine's own Debian
# suites and a lists folder of our own, so the machine's apt set-up is left as it was.
set -euo pipefail
dest="$1"; shift
mkdir -p "$dest"
apt_dir="$dest/.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"

# The machine's Debian suites, from its deb822 or one-line sources.
src_list="$apt_dir/sources.list"
: >"$src_list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  case "$f" in
    *.sources)
      awk -v RS= '/Types:[^\n]*deb/ {
          uri=""; suites=""; comps="";
          n=split($0, lines, "\n");
          for (i=1;i<=n;i++) {
            if (lines[i] ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", lines[i]); uri=lines[i] }
            if (lines[i] ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", lines[i]); suites=lines[i] }
            if (lines[i] ~ /^Components:/) { sub(/^Components:[ \t]*/, "", lines[i]); comps=lines[i] }
          }
          if (uri != "" && suites != "") {
            m=split(suites, s, " ");
            for (j=1;j<=m;j++) print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " uri " " s[j] " " comps
          }
        }' "$f" >>"$src_list" ;;
    *)
      grep -E '^deb ' "$f" | sed -E 's/^deb (\[[^]]*\] )?/deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] /' >>"$src_list" || true ;;
  esac
done
[ -s "$src_list" ] || { echo "fetch-sources: no Debian source list found on this machine" >&2; exit 1; }

apt_opts=(-o "Dir::Etc::SourceList=$src_list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=root" -qq)
mkdir -p "$apt_dir/cache/archives/partial"
if [ ! -f "$apt_dir/updated" ]; then
  apt-get "${apt_opts[@]}" update
  touch "$apt_dir/updated"
fi
cd "$dest"
for pkg in "$@"; do
  apt-get "${apt_opts[@]}" source --download-only "$pkg"
done
