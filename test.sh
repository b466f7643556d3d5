#!/usr/bin/env bash
# Builds the till and runs every test. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
. scripts/deps.sh
pos_install_packages
BUILD_DIR="${BUILD_DIR:-build}"
pos_build "$BUILD_DIR"
cd "$BUILD_DIR"
# The file edition: every test.
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 "$@" || status=$?

# The Debian package, made from this build folder: its contents, its control fields and lintian;
# as root on Debian also installed, used by an ordinary user of the group pos and purged again.
# Part of a whole run (no ctest arguments); POS_PACKAGE_TESTS=0 leaves it out, =1 asks for it.
if { [ $# -eq 0 ] && [ "${POS_PACKAGE_TESTS:-1}" != 0 ]; } || [ "${POS_PACKAGE_TESTS:-}" = 1 ]; then
    echo "The Debian package: scripts/check-deb.sh"
    "$ROOT/scripts/check-deb.sh" "$(pwd)" || status=1
fi

# The server edition: the tests that open a database run once more, against a throwaway
# PostgreSQL server this script starts and always removes again. Each test shop is a fresh
# database on it. POS_SERVER_TESTS=0 leaves this run out.
if [ "${POS_SERVER_TESTS:-1}" != 0 ]; then
    . "$ROOT/scripts/test-server.sh"
    trap pos_test_server_stop EXIT
    if pos_test_server_start; then
        echo "Server edition: the database tests again against PostgreSQL ($POS_TEST_SERVER_DIR)"
        POS_DATABASE="$POS_TEST_SERVER_URI" QT_QPA_PLATFORM=offscreen \
            ctest --output-on-failure --timeout 600 -L '^database$' "$@" || status=$?
    else
        echo "The throwaway PostgreSQL server did not start" >&2
        status=1
    fi
    pos_test_server_stop
fi
exit $status
