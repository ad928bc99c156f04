#!/usr/bin/env bash
# Builds the Debian package into build-package/ and checks it: the versions
# written in the packaging files against the one in CMakeLists.txt, the
# binary's hardening, the menu entry, the AppStream metadata (alone and
# together with the entry and icons, as installed), lintian, and that a
# second build from scratch gives the same bytes.
#
# Only what the package holds is built (the program, its e.db3, the icons,
# the manual page and the changelog), with Debian's build flags, in a tree of
# its own: the tests and benchmarks of build/ are neither built here nor
# rebuilt with other flags.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
started=$SECONDS
dir=build-package

# The release's one moment, for every date the build writes (the files'
# times inside the package): the last commit's, else the changelog's.
if SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then :; else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH

# Debian's flags with every hardening feature (stack protector, fortified
# functions, read-only relocations bound at start, PIE). They bring their own
# optimisation level, so Release adds only NDEBUG; -ffile-prefix-map in them
# keeps this checkout's path out of the binary.
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
flags+=" $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)

build_package() {
    rm -rf "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >&2
    cmake --build "$dir" --parallel "$(nproc)" --target zolvin shipped_db install_files >&2
    local output
    output=$(cd "$dir" && cpack -G DEB)
    echo "$output" >&2
    sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output"
}

# One version everywhere: the program's (CMake's project()), the package's
# (the changelog's newest entry), the manual page's and AppStream's newest
# release; the changelog and AppStream agree on the release's date too.
version=$(sed -n 's/^project(Zolvin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l packaging/debian/changelog -S Date)" +%F)
manual_version=$(sed -n 's/^\.TH ZOLVIN 1 "[^"]*" "Zolvin \([^"]*\)".*/\1/p' packaging/zolvin.1)
release=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' packaging/org.example.zolvin.metainfo.xml)
mismatch=0
check() { # what, found, expected
    if [ "$2" != "$3" ]; then echo "Version check: $1 is '$2', expected '$3'" >&2; mismatch=1; fi
}
check "the changelog's newest version" "$changelog_version" "$version-1"
check "the manual page's version" "$manual_version" "$version"
check "AppStream's newest release" "$release" "<release version=\"$version\" date=\"$changelog_date\""
[ "$mismatch" -eq 0 ] || exit 1

package=$(build_package)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$package" "$tree"

program="$tree/usr/lib/zolvin/zolvin"
if readelf -d "$program" | grep -Eq 'RUNPATH|RPATH'; then echo "The program has a run path" >&2; exit 1; fi
if readelf -S "$program" | grep -q '\.comment'; then echo "The program keeps its .comment section" >&2; exit 1; fi
desktop-file-validate "$tree"/usr/share/applications/org.example.zolvin.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/org.example.zolvin.metainfo.xml
appstreamcli validate-tree --no-net "$tree"
# Fails on any error or warning, pedantic ones included, but one:
# initial-upload-closes-no-bugs asks for the bug that announces a new package
# to Debian, and Zolvin is not uploaded there.
lintian --pedantic --fail-on error,warning,pedantic --suppress-tags initial-upload-closes-no-bugs "$package"

# Reproducible: built again from nothing, the package has the same bytes.
first=$(sha256sum "$package" | cut -d' ' -f1)
kept=$(mktemp)
cp "$package" "$kept"
second=$(sha256sum "$(build_package)" | cut -d' ' -f1)
if [ "$first" != "$second" ]; then
    echo "Two builds differ: $first, then $second (the first is kept in $kept)" >&2
    exit 1
fi
rm -f "$kept"
echo "Built and checked $package (sha256 $first, the same twice) in $((SECONDS - started)) s"
