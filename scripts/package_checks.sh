#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop integration and the Debian package, checked against a configured and built
# folder: the desktop entry and the AppStream metadata validate, the manual pages were
# written, and the .deb built there holds every file it must.
#   scripts/package_checks.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: package_checks.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
fail() {
  echo "package check failed: $*" >&2
  exit 1
}

desktop-file-validate "$root/packaging/rb482-editor.desktop" || fail "desktop entry"
metainfo=$(ls "$build"/packaging/*.metainfo.xml 2>/dev/null | head -n 1)
[ -n "$metainfo" ] || fail "no metainfo was configured in $build/packaging"
appstreamcli validate --no-net "$metainfo" || fail "AppStream metadata"

for page in rb482ctl rb482-editor rb482d; do
  grep -q '^\.SH VERBS\|^\.SH OPTIONS' "$build/packaging/$page.1" 2>/dev/null ||
    fail "the manual page $page.1 was not generated"
done

rm -f "$build"/rb482-editor_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$build"/rb482-editor_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
missing=0
for f in \
  ./usr/bin/rb482-editor ./usr/bin/rb482ctl ./usr/bin/rb482d \
  ./usr/share/man/man1/rb482d.1.gz ./usr/lib/sysusers.d/rb482d.conf \
  ./usr/share/applications/rb482-editor.desktop \
  ./usr/share/metainfo/"$(basename "$metainfo")" \
  ./usr/share/mime/packages/rb482-editor.xml \
  ./usr/share/icons/hicolor/scalable/apps/rb482-editor.svg \
  ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/rb482-editor.png \
  ./usr/share/bash-completion/completions/rb482ctl \
  ./usr/share/man/man1/rb482ctl.1.gz ./usr/share/man/man1/rb482-editor.1.gz \
  ./usr/share/doc/rb482-editor/copyright ./usr/share/doc/rb482-editor/changelog.gz; do
  grep -qxF "$f" <<<"$listing" || {
    echo "missing from $(basename "$deb"): $f" >&2
    missing=1
  }
done
# udev's own folder, as its pkg-config file names it (/lib/udev on Debian 12 once udev is
# installed, /usr/lib/udev without it).
grep -qE '^\./(usr/)?lib/udev/rules\.d/70-rb482\.rules$' <<<"$listing" || {
  echo "missing from $(basename "$deb"): the udev rule in udev's rules folder" >&2
  missing=1
}
grep -qE '^\./(usr/)?lib/systemd/system/rb482d\.service$' <<<"$listing" || {
  echo "missing from $(basename "$deb"): the room service's systemd unit" >&2
  missing=1
}
dpkg-deb -I "$deb" postinst | grep -q 'udevadm control --reload-rules' ||
  fail "postinst does not reload the udev rules"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends were not computed"
[ "$missing" -eq 0 ] || fail "files missing from the package"
# The package as Debian's own checker sees it: no error and no warning (its advice not to
# run as root is left out of the log).
lint_rc=0
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || lint_rc=$?
grep -v 'running with root privileges' <<<"$lint" || true
[ "$lint_rc" -eq 0 ] || fail "lintian found errors or warnings"
echo "desktop entry, metainfo and manual pages valid; lintian clean;" \
  "$(basename "$deb") holds every file"
