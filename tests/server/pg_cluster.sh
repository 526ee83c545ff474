#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests, reached only through a socket in its folder.
#   pg_cluster.sh start DIR    initdb (when DIR has no cluster yet) and start
#   pg_cluster.sh stop DIR     stop (fast) and keep the files
#   pg_cluster.sh remove DIR   stop (fast) and remove DIR
# Connection: postgresql://postgres@/DBNAME?host=DIR&port=5432
# PLIMO_PG_OPTIONS adds server options ("-c name=value ..."), after and so over the defaults here.
set -euo pipefail
cmd=${1:?start, stop or remove}
dir=${2:?folder}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z $bin || ! -x $bin/initdb ]]; then
  echo "pg_cluster: no PostgreSQL server binaries (install the postgresql package: bash tools/deps.sh)" >&2
  exit 1
fi
# PostgreSQL refuses to run as root: as root, the cluster belongs to the postgres user.
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  as_owner=(runuser -u postgres --)
fi

case $cmd in
  start)
    mkdir -p "$dir"
    if ((${#as_owner[@]})); then chown postgres "$dir"; fi
    if [[ ! -f $dir/data/PG_VERSION ]]; then
      if ! "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -N -E UTF8 --locale=C \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
      fi
    fi
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      exit 0  # already running
    fi
    if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir -p 5432 -c fsync=off -c max_connections=300 ${PLIMO_PG_OPTIONS:-}" start >/dev/null; then
      cat "$dir/server.log" >&2 || true
      exit 1
    fi
    ;;
  stop | remove)
    if [[ -f $dir/data/postmaster.pid ]]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || true
    fi
    if [[ $cmd == remove ]]; then rm -rf "$dir"; fi
    ;;
  *)
    echo "pg_cluster: unknown command '$cmd'" >&2
    exit 2
    ;;
esac
