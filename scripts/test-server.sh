# Sourced by test.sh: a throwaway PostgreSQL server for the server-edition test run.
# pos_test_server_start makes a cluster in a new temporary folder, listening only on a Unix
# socket in that folder, and sets POS_TEST_SERVER_URI; pos_test_server_stop stops it and takes
# the folder away. PostgreSQL refuses to run as root: as root the cluster belongs to the
# unprivileged user "nobody".

POS_TEST_SERVER_DIR=""
POS_TEST_SERVER_URI=""

pos_pg_bindir() {
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$d" ] && [ -x "$d/initdb" ] || return 1
    echo "$d"
}

# Runs a command as the cluster's owner.
pos_pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

pos_test_server_start() {
    local bin
    bin=$(pos_pg_bindir) || { echo "PostgreSQL is not installed (postgresql-15)" >&2; return 1; }
    POS_TEST_SERVER_DIR=$(mktemp -d /tmp/pos-pg.XXXXXX)
    chmod 755 "$POS_TEST_SERVER_DIR"
    [ "$(id -u)" -eq 0 ] && chown nobody: "$POS_TEST_SERVER_DIR"
    pos_pg_as_owner "$bin/initdb" -D "$POS_TEST_SERVER_DIR/data" -U pos -A trust -E UTF8 --locale=C.UTF-8 \
        --no-sync >"$POS_TEST_SERVER_DIR/initdb.log" 2>&1 || { cat "$POS_TEST_SERVER_DIR/initdb.log" >&2; return 1; }
    # Thrown away afterwards: nothing needs to survive a crash, so nothing waits for the disk.
    pos_pg_as_owner "$bin/pg_ctl" -D "$POS_TEST_SERVER_DIR/data" -l "$POS_TEST_SERVER_DIR/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories=$POS_TEST_SERVER_DIR -c fsync=off \
-c synchronous_commit=off -c full_page_writes=off -c max_connections=200 -c shared_buffers=64MB" \
        start >/dev/null || { cat "$POS_TEST_SERVER_DIR/server.log" >&2; return 1; }
    POS_TEST_SERVER_URI="postgresql://pos@/postgres?host=$POS_TEST_SERVER_DIR"
    export POS_TEST_SERVER_URI
}

pos_test_server_stop() {
    [ -n "$POS_TEST_SERVER_DIR" ] || return 0
    local bin
    if bin=$(pos_pg_bindir) && [ -d "$POS_TEST_SERVER_DIR/data" ]; then
        pos_pg_as_owner "$bin/pg_ctl" -D "$POS_TEST_SERVER_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$POS_TEST_SERVER_DIR"
    POS_TEST_SERVER_DIR=""
}
