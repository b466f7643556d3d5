#!/usr/bin/env bash
# Builds the Debian package pos_<version>_<arch>.deb from the tree: configures the build folder
# when it is new (a clean tree), builds, and lets CPack put the installed files in a package.
# The package lands in <build>/package/; its path is the last line printed.
#     scripts/make-deb.sh            # uses build/ (BUILD_DIR names another)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
pos_install_packages
BUILD_DIR="${BUILD_DIR:-build}"
pos_build "$BUILD_DIR"
rm -f "$BUILD_DIR"/package/pos_*.deb
# fakeroot where it is there: the files in the package belong to root either way.
wrap=()
if [ "$(id -u)" -ne 0 ] && command -v fakeroot >/dev/null 2>&1; then
    wrap=(fakeroot)
fi
(cd "$BUILD_DIR" && "${wrap[@]}" cpack -G DEB >cpack.log 2>&1) || {
    cat "$BUILD_DIR/cpack.log" >&2
    echo "make-deb: CPack did not build the package (log above)" >&2
    exit 1
}
deb=$(ls "$BUILD_DIR"/package/pos_*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
