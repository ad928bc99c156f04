#!/usr/bin/env bash
# Builds the Debian package into build/ and checks it with Debian's own
# tools: the menu entry, the AppStream metadata (alone and together with the
# entry and icons, as installed) and lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
bash scripts/build.sh
cpack_output=$(cd build && cpack -G DEB)
echo "$cpack_output"
package=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$cpack_output")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$package" "$tree"

desktop-file-validate "$tree"/usr/share/applications/org.example.zolvin.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/org.example.zolvin.metainfo.xml
appstreamcli validate-tree --no-net "$tree"
# Fails on errors. The one warning left, initial-upload-closes-no-bugs, asks
# for the bug that announces a new package to Debian; Zolvin is not uploaded
# there.
lintian --fail-on error "$package"
echo "Built and checked $package"
