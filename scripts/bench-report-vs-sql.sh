#!/usr/bin/env bash
# A report against its own SQL on one company, in one batch: the database's shell runs the
# SELECT the report sends (once per establishment, as the report does) and each given build
# runs the report; hyperfine repeats every command and the script prints each report's median
# time over the shell's, and the peak memory of a run to a file (-o), to standard output as a
# regular file and to a pipe. Then a one-page listing (the physical locations) against its
# SELECTs, both timed as whole programs (hyperfine -N, SHORT_RUNS repetitions): the ratio
# there is mostly start-up, the program's against the shell's.
#
#   bash scripts/bench-report-vs-sql.sh DB BUILD_DIR [BUILD_DIR...]
#   RUNS=10 bash scripts/bench-report-vs-sql.sh build/big.db /tmp/before/build-rel build-rel
#   PG=postgresql://user@host/empresa bash scripts/bench-report-vs-sql.sh build/big.db build-rel
#
# DB is a SQLite file made by `vael-demo-db create DB --scale N`. Give two builds (say, before
# and after a change) to compare them side by side under the same load. With PG set (a
# database that `vael-demo-db create` filled with the same company) the same is done there,
# against psql.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 DB BUILD_DIR [BUILD_DIR...]" >&2
  exit 2
fi
db=$1
shift
builds=("$@")
runs=${RUNS:-5}
short_runs=${SHORT_RUNS:-100}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

company=1
estabs=$(sqlite3 "$db" "select CODIGOESTAB from ESTAB where CODIGOEMPRESA = $company order by 1")

# The reports' main SELECTs with the values bound for one establishment.
conferencia_sql() {
  echo "select A.CODIGOPATRIMONIOOBJCTB ,A.CONTACTB ,A.NUMEROITEM ,A.NUMEROADICAO ,A.NUMERONF ,P.CLASSIFCONTA" \
    ",P.DESCRCONTA ,O.DATALCTOPAT ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,A.VALORPATRIMONIO ,A.QUANTIDADE" \
    ",A.PERCENTENCARGO ,P.TAXAENCARGO ,P.TIPOENCARGO ,A.VALORENCARGOACUM from PATRIMONIOOBJCTB A join" \
    "PATRIMONIOOBJ O on O.CODIGOEMPRESA = A.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ" \
    "join PLANOESPEC P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB where" \
    "A.CODIGOEMPRESA = $company and A.CODIGOESTAB = $1 and A.BAIXADO = '0';"
}
incluido_sql() {
  echo "select A.CODIGOPATRIMONIOOBJCTB ,A.CONTACTB ,A.NUMEROITEM ,A.NUMEROADICAO ,A.NUMERONF ,P.CLASSIFCONTA" \
    ",P.DESCRCONTA ,O.DATALCTOPAT ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,A.VALORPATRIMONIO ,A.QUANTIDADE" \
    ",A.PERCENTENCARGO ,P.TAXAENCARGO ,P.TIPOENCARGO from PATRIMONIOOBJCTB A join PATRIMONIOOBJ O on" \
    "O.CODIGOEMPRESA = A.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ join PLANOESPEC P" \
    "on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB where A.CODIGOEMPRESA =" \
    "$company and A.CODIGOESTAB = $1 and O.DATALCTOPAT between '1900-01-01' and '2100-12-31' and A.BAIXADO = '0';"
}
# The physical-locations listing: its main SELECT and the company the page header names.
localfisico_sql() {
  echo "select L.CODIGOEMPRESA, L.CODIGOLOCALFISICO, L.CLASSIFLOCALFISICO, L.DESCRLOCALFISICO," \
    "L.TIPOLOCALFISICO, case L.TIPOLOCALFISICO when 1 then 'Sintético' else 'Analítico' end" \
    "from LOCALFISICO L where L.CODIGOEMPRESA = $company order by L.CODIGOEMPRESA, L.CLASSIFLOCALFISICO;" \
    "select NOMEEMPRESA, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = $company;"
}
for e in $estabs; do conferencia_sql "$e"; done >"$work/conferencia.sql"
for e in $estabs; do incluido_sql "$e"; done >"$work/incluido.sql"

declare -A args
args[conferencia]="VaelORConferenciaPatrimonio --param pCodigoEmpresa=$company"
args[incluido]="VaelORPatrimonioIncluido --param pCodigoEmpresa=$company --param pDataInicial=01/01/1900 --param pDataFinal=31/12/2100"

cat >"$work/ratio.py" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
sql = results[0]["median"]
print(f"  {'command':<48} {'median s':>8} {'± s':>6} {'x SQL':>6}")
print(f"  {'shell, the same SELECTs':<48} {sql:8.3f} {results[0]['stddev'] or 0:6.3f} {1:6.2f}")
for b, r in zip(sys.argv[2:], results[1:]):
    print(f"  {b:<48} {r['median']:8.3f} {r['stddev'] or 0:6.3f} {r['median'] / sql:6.2f}")
PY

# One batch: the shell with the SELECTs, then the report of each build; then peak memory.
batch() {
  local report=$1 shell=$2 target=$3
  echo "== ${args[$report]%% *} on ${target%%\?*}"
  local cmds=("$shell < '$work/$report.sql'")
  for b in "${builds[@]}"; do
    cmds+=("'$b/bin/vael-report' run ${args[$report]} --db '$target' -o '$work/out.txt'")
  done
  hyperfine -w 1 -r "$runs" --export-json "$work/$report.json" "${cmds[@]}" >/dev/null 2>&1
  python3 "$work/ratio.py" "$work/$report.json" "${builds[@]/#/report, }"
  local first=""
  for b in "${builds[@]}"; do
    local toFile toStdout toPipe
    # shellcheck disable=SC2086
    toFile=$({ /usr/bin/time -f %M "$b/bin/vael-report" run ${args[$report]} --db "$target" -o "$work/out.txt" >/dev/null; } 2>&1 | tail -n 1)
    # shellcheck disable=SC2086
    toStdout=$({ /usr/bin/time -f %M "$b/bin/vael-report" run ${args[$report]} --db "$target" >"$work/stdout.txt"; } 2>&1 | tail -n 1)
    # shellcheck disable=SC2086
    toPipe=$({ /usr/bin/time -f %M "$b/bin/vael-report" run ${args[$report]} --db "$target" | cat >"$work/pipe.txt"; } 2>&1 | tail -n 1)
    cmp -s "$work/out.txt" "$work/stdout.txt" || echo "  $b: the output to -o and to standard output differ" >&2
    cmp -s "$work/out.txt" "$work/pipe.txt" || echo "  $b: the output to -o and to a pipe differ" >&2
    if [ -z "$first" ]; then
      first=$b
      cp "$work/out.txt" "$work/first.txt"
    else
      cmp -s "$work/first.txt" "$work/out.txt" || echo "  $b: the output differs from $first's" >&2
    fi
    echo "  peak memory, $b: -o $((toFile / 1024)) MB, standard output $((toStdout / 1024)) MB, pipe $((toPipe / 1024)) MB"
  done
}

# The one-page listing: program against shell, start-up included on both sides, both printing
# to standard output (hyperfine discards it). With -o the report also waits for fsync, which
# on a small file can take longer than the whole run: shown apart.
short_batch() {
  local shell=$1 target=$2
  echo "== VaelORLocalFisico (one page) on ${target%%\?*}, start-up included"
  local cmds=("$shell \"$(localfisico_sql)\"") labels=()
  for b in "${builds[@]}"; do
    cmds+=("$b/bin/vael-report run VaelORLocalFisico --db $target --param pCodigoEmpresa=$company")
    labels+=("report, $b")
  done
  for b in "${builds[@]}"; do
    cmds+=("$b/bin/vael-report run VaelORLocalFisico --db $target --param pCodigoEmpresa=$company -o $work/one.txt")
    labels+=("report -o (fsync), $b")
  done
  hyperfine -N -w 10 -r "$short_runs" --export-json "$work/one.json" "${cmds[@]}" >/dev/null 2>&1
  python3 "$work/ratio.py" "$work/one.json" "${labels[@]}"
}

for report in conferencia incluido; do
  batch "$report" "sqlite3 -batch '$db'" "$db"
  if [ -n "${PG:-}" ]; then batch "$report" "psql -X -q -A -t '$PG'" "$PG"; fi
done
# hyperfine -N splits the commands itself: paths with blanks are not supported here.
short_batch "sqlite3 -batch $db" "$db"
if [ -n "${PG:-}" ]; then short_batch "psql -X -q -A -t $PG -c" "$PG"; fi
