#!/usr/bin/env bash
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

for page in rb482ctl rb482-editor; do
  grep -q '^\.SH VERBS\|^\.SH OPTIONS' "$build/packaging/$page.1" 2>/dev/null ||
    fail "the manual page $page.1 was not generated"
done

rm -f "$build"/rb482-editor_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$build"/rb482-editor_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
missing=0
for f in \
  ./usr/bin/rb482-editor ./usr/bin/rb482ctl \
  ./usr/lib/udev/rules.d/70-rb482.rules \
  ./usr/share/applications/rb482-editor.desktop \
  ./usr/share/metainfo/"$(basename "$metainfo")" \
  ./usr/share/mime/packages/rb482-editor.xml \
  ./usr/share/icons/hicolor/scalable/apps/rb482-editor.svg \
  ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/rb482-editor.png \
  ./usr/share/bash-completion/completions/rb482ctl \
  ./usr/share/man/man1/rb482ctl.1.gz ./usr/share/man/man1/rb482-editor.1.gz; do
  grep -qxF "$f" <<<"$listing" || {
    echo "missing from $(basename "$deb"): $f" >&2
    missing=1
  }
done
dpkg-deb -I "$deb" postinst | grep -q 'udevadm control --reload-rules' ||
  fail "postinst does not reload the udev rules"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends were not computed"
[ "$missing" -eq 0 ] || fail "files missing from the package"
echo "desktop entry, metainfo and manual pages valid; $(basename "$deb") holds every file"
