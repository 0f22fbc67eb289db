#!/usr/bin/env bash
# Every deliverable at two sizes of the demo company: time and peak memory of one run to a text
# file at scale A and at scale B, the growth from A to B, the output's size at B, and for the
# slowest ones at B the time of their own SQL in the sqlite3 shell (the statements the run sent,
# values written in, from sql_log) and the report's time over it.
#
#   bash scripts/bench-all.sh [SCALE_A SCALE_B]          (default 200 2000)
#   BUILD=build-rel RUNS=3 SQL_TOP=10 bash scripts/bench-all.sh 200 1000
#
# BUILD is a Release (or RelWithDebInfo) build tree with vael-report, vael-demo-db, the plug-ins
# and sql_log (default build-rel); the demo databases are made once in $BUILD/bench and kept.
# RUNS runs per deliverable and scale, the median kept (default 1); SQL_TOP the number of slowest
# deliverables at B timed against their SQL (default 8). Each deliverable runs with every company,
# every establishment and the period 2000-2030 (the demo data's whole span) where it takes them
# (a report that takes one company prints company 1), its other parameters at the layout's
# defaults (so the record sheet prints its default items, not the whole company). With PG set to a server's URI (postgresql://user@host:port)
# the same runs are timed on PostgreSQL databases made there (vael_bench_<scale>, kept).
set -euo pipefail
cd "$(dirname "$0")/.."
a=${1:-200}
b=${2:-2000}
build=${BUILD:-build-rel}
runs=${RUNS:-1}
sqlTop=${SQL_TOP:-8}
work=$build/bench
mkdir -p "$work"
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed" >&2; exit 2; }
for tool in vael-report vael-demo-db sql_log; do
  [ -x "$build/bin/$tool" ] || { echo "$build/bin/$tool is missing: build $build first" >&2; exit 2; }
done
report=("$build/bin/vael-report")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

database() {  # the SQLite file of a scale, made once
  local db=$work/scale-$1.db
  if [ ! -s "$db" ]; then
    echo "making the demo company at scale $1 ($db)" >&2
    "$build/bin/vael-demo-db" create "$db.part" --scale "$1" >/dev/null
    mv "$db.part" "$db"
  fi
  echo "$db"
}
pgDatabase() {  # the PostgreSQL database of a scale on $PG, made once
  local name=vael_bench_$1 uri=${PG%/*}/vael_bench_$1
  if ! psql -X -q -t "$PG" -c "select 1 from pg_database where datname = '$name'" | grep -q 1; then
    echo "making the demo company at scale $1 on PostgreSQL ($name)" >&2
    psql -X -q "$PG" -c "create database $name" >/dev/null
    "$build/bin/vael-demo-db" create "$uri" --scale "$1" >/dev/null
  fi
  echo "$uri"
}

# The wide parameters a deliverable declares: every company, 2000-2030. Every establishment is
# each layout's default (empty); "0" would name none in some of them.
wideParams() {
  "${report[@]}" describe "$1" | awk -F'\t' '
    /^  p/ { name = substr($1, 3); type = $3; interval = $2 ~ /faixa/ }
    name == "pCodigoEmpresa" && interval { print "pCodigoEmpresa=1-2" }
    name == "pDataInicial" && type == "date" { from = 1 }
    name == "pDataFinal" && type == "date" { to = 1 }
    { name = "" }
    # A period only where both ends are asked; a lone pDataInicial is a month.
    END { if (from && to) print "pDataInicial=01/01/2000\npDataFinal=31/12/2030" }'
}

# "seconds kilobytes" of the median run (by time) of a command: wall time to the millisecond,
# peak resident memory from GNU time.
measure() {
  local i t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$tmp/time" "$@" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; echo "failed 0"; return; }
    t1=$EPOCHREALTIME
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }') $(tail -n 1 "$tmp/time")"
  done | sort -n | awk '{ l[NR] = $0 } END { print l[int((NR + 1) / 2)] }'
}

mapfile -t names < <("${report[@]}" list | cut -f1 | grep -v '^$')
targets=("sqlite:$(database "$a")" "sqlite:$(database "$b")")
if [ -n "${PG:-}" ]; then targets+=("pg:$(pgDatabase "$a")" "pg:$(pgDatabase "$b")"); fi

declare -A secs mem size
for name in "${names[@]}"; do
  args=()
  while read -r p; do args+=(--param "$p"); done < <(wideParams "$name")
  for t in "${targets[@]}"; do
    kind=${t%%:*} db=${t#*:}
    read -r s k < <(measure "${report[@]}" run "$name" --db "$db" "${args[@]}" -o "$tmp/out.txt")
    secs[$name,$t]=$s
    mem[$name,$t]=$((k / 1024))
    size[$name,$t]=$(($(stat -c %s "$tmp/out.txt" 2>/dev/null || echo 0) / 1024))
    echo "  $name $kind ${db##*/}: $s s, $((k / 1024)) MB" >&2
  done
done

# The slowest at B on SQLite against their own SQL in the shell.
declare -A sql
mapfile -t slowest < <(for name in "${names[@]}"; do echo "${secs[$name,${targets[1]}]} $name"; done |
  sort -rn | head -n "$sqlTop" | cut -d' ' -f2)
dbB=${targets[1]#*:}
for name in "${slowest[@]}"; do
  mapfile -t params < <(wideParams "$name")
  "$build/bin/sql_log" "$name" "$dbB" ${params[@]+"${params[@]}"} >"$tmp/$name.sql"
  read -r s _ < <(measure sh -c "sqlite3 -batch '$dbB' < '$tmp/$name.sql'")
  sql[$name]=$s
done

ratio() { awk -v x="$1" -v y="$2" 'BEGIN { if (y > 0) printf "%.1f", x / y; else print "-" }'; }
header="| deliverable | $a: s | $a: MB | $b: s | $b: MB | growth | output at $b, KB | SQL at $b, s | x SQL |"
[ -n "${PG:-}" ] && header+=" PG $a: s | PG $b: s | PG growth |"
echo "$header"
echo "$header" | awk -F'|' '{ s = "|"; for (i = 2; i < NF; i++) s = s (i == 2 ? "---|" : "---:|"); print s }'
for name in "${names[@]}"; do
  A=${targets[0]} B=${targets[1]}
  line="| $name | ${secs[$name,$A]} | ${mem[$name,$A]} | ${secs[$name,$B]} | ${mem[$name,$B]} |"
  line+=" $(ratio "${secs[$name,$B]}" "${secs[$name,$A]}") | ${size[$name,$B]} |"
  if [ -n "${sql[$name]:-}" ]; then
    line+=" ${sql[$name]} | $(ratio "${secs[$name,$B]}" "${sql[$name]}") |"
  else
    line+=" | |"
  fi
  if [ -n "${PG:-}" ]; then
    line+=" ${secs[$name,${targets[2]}]} | ${secs[$name,${targets[3]}]} | $(ratio "${secs[$name,${targets[3]}]}" "${secs[$name,${targets[2]}]}") |"
  fi
  echo "$line"
done
