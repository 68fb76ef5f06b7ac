#!/usr/bin/env bash
# The Debian package as `cpack` makes it: lintian finds no error and no
# warning in it, and the program, its manual page, its changelog, its NEWS
# and the package itself all carry the one version, as does the package's
# name in the README.
# Usage: check_package.sh BUILD_DIR CPACK SOURCE_DIR
set -euo pipefail
build=$1
cpack=$2
source=$3
out=$build/package-check
rm -rf "$out"
mkdir -p "$out"
if ! log=$("$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" 2>&1); then
    echo "$log" >&2
    exit 1
fi
debs=("$out"/marlgate_*.deb)
deb=${debs[0]}

lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2> >(grep -v 'root privileges' >&2)

version=$(dpkg-deb -f "$deb" Version)
file_in_package() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$1"; }
status=0
expect() {
    if [ "$2" != "$3" ]; then
        echo "$1: '$2', expected '$3'" >&2
        status=1
    fi
}
file_in_package usr/bin/marlgate >"$out/marlgate"
chmod +x "$out/marlgate"
expect "marlgate --version" "$("$out/marlgate" --version)" "marlgate $version"
man_version=$(file_in_package usr/share/man/man1/marlgate.1.gz | zcat | sed -n 's/^\.TH .*"MarlGate \([^"]*\)".*/\1/p')
expect "the manual page's title line" "$man_version" "$version"
changelog_version=$(file_in_package usr/share/doc/marlgate/changelog.gz | zcat | sed -n '1s/^marlgate (\([^)]*\)).*/\1/p')
expect "the changelog's latest entry" "$changelog_version" "$version"
news_version=$(file_in_package usr/share/doc/marlgate/NEWS.gz | zcat | sed -n 's/^Version \([^ ]*\) .*/\1/p' | head -n 1)
expect "NEWS's latest entry" "$news_version" "$version"
readme_debs=$(grep -o 'marlgate_[^_]*_amd64\.deb' "$source/README.md" | sort -u)
expect "the package named in the README" "$readme_debs" "marlgate_${version}_amd64.deb"
exit $status
