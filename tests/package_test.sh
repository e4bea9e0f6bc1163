#!/bin/sh
# Checks the Debian package DEB as a clean machine would meet it: unpacked into
# a temporary root, the programs answer --help and --version, kestmarch-cli
# starts and verifies a campaign with the packaged world book, and the
# desktop entry, metainfo, icons and manual pages are where the desktop looks.
# Usage: sh tests/package_test.sh DEB
set -eu
deb=$1
id=io.github.kestmarch.Kestmarch
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

case "$(basename "$deb")" in
  kestmarch_*_amd64.deb) ;;
  *) fail "unexpected package name $(basename "$deb")" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2 libpng16 libzstd1 libcpp-httplib libssl3; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

dpkg-deb -x "$deb" "$root"
usr=$root/usr
for program in kestmarch kestmarch-cli kestmarch-server; do
  "$usr/bin/$program" --version | grep -q "^$program [0-9]" || fail "$program --version"
  "$usr/bin/$program" --help | grep -q "^usage: $program" || fail "$program --help"
  [ -s "$usr/share/man/man6/$program.6" ] || fail "no manual page for $program"
done

# The world book comes from the package's share/kestmarch, found from the program.
(cd "$root" && "$usr/bin/kestmarch-cli" new -o save.json --scenario 2 --leaders 3,5 > /dev/null) ||
  fail "kestmarch-cli new"
"$usr/bin/kestmarch-cli" verify "$root/save.json" | grep -q '^ok ' || fail "kestmarch-cli verify"

# The referee starts on a free port, takes a campaign from kestmarch-cli and stops on SIGTERM.
"$usr/bin/kestmarch-server" --data "$root/referee" --port 0 --bind 127.0.0.1 > "$root/server.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "port [0-9]*," "$root/server.out" && break; sleep 0.1; done
port=$(sed -n 's/.*port \([0-9]*\),.*/\1/p' "$root/server.out")
[ -n "$port" ] || fail "kestmarch-server did not start: $(cat "$root/server.out")"
"$usr/bin/kestmarch-cli" online host "http://127.0.0.1:$port" --leaders 1 | grep -q '^seat 1 ' ||
  fail "kestmarch-cli online host"
kill -TERM "$server"
wait "$server" || fail "kestmarch-server did not stop cleanly"

desktop-file-validate "$usr/share/applications/$id.desktop"
# Any warning fails as well as an error.
report=$(appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml") ||
  fail "metainfo: $report"
case "$report" in *"W: "*|*"E: "*) fail "metainfo: $report" ;; esac

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')" = " $size $size" ] || fail "icon $icon"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
echo "package test: $(basename "$deb") passed"
