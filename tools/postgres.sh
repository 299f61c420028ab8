#!/usr/bin/env bash
# Runs a command beside a private, throwaway PostgreSQL cluster: its own data folder under a
# temporary directory, listening on 127.0.0.1 only, on a free port, with a password for TCP: a new,
# random one, which no output may show (the tests look for it in everything the programs printed).
# The command finds it in KX204_POSTGRES (postgresql://postgres:PASSWORD@127.0.0.1:PORT/postgres);
# the cluster is stopped by its data folder and removed however the command ends, and the
# command's exit status is this script's.
#
#   bash tools/postgres.sh COMMAND [ARGUMENT…]
#
# Run as root, the server runs as the postgres user (initdb refuses root).
set -euo pipefail

kx204_pg_bin() {
    local bin
    bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$bin" ] || { echo "PostgreSQL is not installed (apt-get install postgresql)" >&2; return 1; }
    echo "$bin"
}

kx204_pg_puerto_libre() {
    local puerto
    for puerto in $(seq 54330 54999); do
        (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null || { echo "$puerto"; return 0; }
    done
    echo "No free port between 54330 and 54999" >&2
    return 1
}

# Runs a command as the cluster's owner, from a folder that owner may enter.
kx204_pg_como_dueno() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

inicia_postgres() {
    local bin puerto clave
    bin="$(kx204_pg_bin)" || return 1
    puerto="$(kx204_pg_puerto_libre)" || return 1
    KX204_PG_DATOS="$(mktemp -d "${TMPDIR:-/tmp}/kx204-pg-XXXXXX")"
    export KX204_PG_DATOS
    [ "$(id -u)" -eq 0 ] && chown postgres: "$KX204_PG_DATOS" && chmod 700 "$KX204_PG_DATOS"
    clave="$KX204_PG_DATOS/clave"
    (umask 077 && od -An -N12 -tx1 /dev/urandom | tr -d ' \n' > "$clave")
    [ "$(id -u)" -eq 0 ] && chown postgres: "$clave"
    kx204_pg_como_dueno "$bin/initdb" -D "$KX204_PG_DATOS/datos" -U postgres --pwfile="$clave" \
        --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null || return 1
    # Durability buys nothing for a throwaway cluster; tests and benchmarks open many connections.
    kx204_pg_como_dueno "$bin/pg_ctl" -D "$KX204_PG_DATOS/datos" -l "$KX204_PG_DATOS/servidor.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $puerto -c unix_socket_directories=$KX204_PG_DATOS -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null || { cat "$KX204_PG_DATOS/servidor.log" >&2; return 1; }
    KX204_PG_PUERTO="$puerto"
    export KX204_POSTGRES="postgresql://postgres:$(cat "$clave")@127.0.0.1:$puerto/postgres"
    echo "PostgreSQL on 127.0.0.1:$puerto ($KX204_PG_DATOS)" >&2
}

# What the server itself counted: the write transactions it gave an ID, from initdb on.
informa_postgres() {
    local transacciones
    transacciones="$(kx204_pg_como_dueno "$1/psql" -h "$KX204_PG_DATOS" -p "$KX204_PG_PUERTO" -U postgres \
        -d postgres -XAtc 'SELECT txid_current()' 2>/dev/null)" || return 0
    echo "PostgreSQL served ${transacciones} write transactions" >&2
}

detiene_postgres() {
    [ -n "${KX204_PG_DATOS:-}" ] && [ -d "$KX204_PG_DATOS" ] || return 0
    local bin
    bin="$(kx204_pg_bin)" || return 0
    informa_postgres "$bin"
    kx204_pg_como_dueno "$bin/pg_ctl" -D "$KX204_PG_DATOS/datos" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$KX204_PG_DATOS"
    unset KX204_PG_DATOS
}

trap detiene_postgres EXIT
inicia_postgres
"$@"
