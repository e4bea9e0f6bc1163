#!/bin/sh
# Proves the README's test command where a newcomer meets it: on a fresh
# minimal Debian (debootstrap --variant=minbase, the release this machine
# runs), with nothing installed by hand. Clones the current commit into that
# root and runs the command there under chroot. The unpacked base is kept as
# build/fresh/base.tar, so later runs download nothing for it; the root of the
# last run stays in build/fresh/root and its output in build/fresh/test.log.
# Exits non-zero with the failing step's message. Needs root.
# Usage: sh scripts/fresh.sh
set -eu
cd "$(dirname "$0")/.."
source=$(pwd)
dir=$source/build/fresh
root=$dir/root
base=$dir/base.tar
log=$dir/test.log
fail() {
  echo "fresh: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root, for debootstrap and chroot"
commit=$(git rev-parse HEAD) || fail "not a git checkout"
# The command exactly as the README shows it under its "Test" heading.
command=$(sed -n '/^Test/,/^    /s/^    //p' README.md | head -n 1)
[ -n "$command" ] || fail "the README shows no test command under its \"Test\" heading"
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || fail "this machine's Debian release has no code name in /etc/os-release"
mirror=${FRESH_MIRROR:-http://deb.debian.org/debian}
sh scripts/deps.sh debootstrap

# Whatever a run killed half-way left mounted is let go first; nothing is
# deleted while anything is mounted below the root, and the deletion never
# crosses into another file system.
release_mounts() {
  for point in sys dev proc; do
    if mountpoint -q "$root/$point" 2> /dev/null; then umount "$root/$point" || umount -l "$root/$point"; fi
  done
}
trap release_mounts EXIT
trap 'exit 130' INT TERM
release_mounts
if grep -q " $root/" /proc/mounts; then fail "something is still mounted below $root"; fi

mkdir -p "$dir"
if [ ! -s "$base" ]; then
  echo "fresh: making a minimal $release root with debootstrap from $mirror"
  rm -rf --one-file-system "$dir/base"
  if ! debootstrap --variant=minbase "$release" "$dir/base" "$mirror" > "$dir/debootstrap.log" 2>&1; then
    tail -n 20 "$dir/debootstrap.log" >&2
    fail "debootstrap failed (the whole output is in $dir/debootstrap.log)"
  fi
  tar -C "$dir/base" -cf "$base.tmp" .
  mv "$base.tmp" "$base"
  rm -rf --one-file-system "$dir/base"
fi

echo "fresh: a clean root from $base, with $commit cloned into /kestmarch"
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base"
git clone -q --no-hardlinks "$source" "$root/kestmarch" || fail "cloning $source failed"
git -C "$root/kestmarch" checkout -q --detach "$commit" || fail "checking out $commit failed"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" || fail "mounting /proc failed"
mount --bind /dev "$root/dev" || fail "mounting /dev failed"
mount -t sysfs sysfs "$root/sys" || mount --bind /sys "$root/sys" || fail "mounting /sys failed"

echo "fresh: running \"$command\" in the root (its output goes to $log)"
start=$(date +%s)
if env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
    chroot "$root" sh -c "cd /kestmarch && $command" > "$log" 2>&1; then
  status=0
else
  status=$?
fi
seconds=$(($(date +%s) - start))
if [ "$status" -ne 0 ]; then
  tail -n 30 "$log" >&2
  fail "\"$command\" failed in the fresh root with exit $status after $seconds s (the whole output is in $log)"
fi
grep -E 'tests passed|package test:' "$log" || true
echo "fresh: \"$command\" passed on a fresh $release root in $seconds s"
