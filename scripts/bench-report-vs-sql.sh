#!/usr/bin/env bash
# A report against its own SQL on one company, in one batch: the database's shell runs the
# SELECT the report sends (once per establishment, as the report does) and each given build
# runs the report; hyperfine repeats every command and the script prints each report's time
# over the shell's, and the peak memory of a run to a file (-o) and to standard output.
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
for e in $estabs; do conferencia_sql "$e"; done >"$work/conferencia.sql"
for e in $estabs; do incluido_sql "$e"; done >"$work/incluido.sql"

declare -A args
args[conferencia]="VaelORConferenciaPatrimonio --param pCodigoEmpresa=$company"
args[incluido]="VaelORPatrimonioIncluido --param pCodigoEmpresa=$company --param pDataInicial=01/01/1900 --param pDataFinal=31/12/2100"

cat >"$work/ratio.py" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
sql = results[0]["mean"]
print(f"  {'command':<48} {'mean s':>8} {'± s':>6} {'x SQL':>6}")
print(f"  {'shell, the same SELECTs':<48} {sql:8.3f} {results[0]['stddev']:6.3f} {1:6.2f}")
for b, r in zip(sys.argv[2:], results[1:]):
    print(f"  {'report, ' + b:<48} {r['mean']:8.3f} {r['stddev']:6.3f} {r['mean'] / sql:6.2f}")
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
  python3 "$work/ratio.py" "$work/$report.json" "${builds[@]}"
  for b in "${builds[@]}"; do
    local toFile toStdout
    # shellcheck disable=SC2086
    toFile=$({ /usr/bin/time -f %M "$b/bin/vael-report" run ${args[$report]} --db "$target" -o "$work/out.txt" >/dev/null; } 2>&1 | tail -n 1)
    # shellcheck disable=SC2086
    toStdout=$({ /usr/bin/time -f %M "$b/bin/vael-report" run ${args[$report]} --db "$target" >"$work/stdout.txt"; } 2>&1 | tail -n 1)
    cmp -s "$work/out.txt" "$work/stdout.txt" || echo "  $b: the output to -o and to standard output differ" >&2
    echo "  peak memory, $b: -o $((toFile / 1024)) MB, standard output $((toStdout / 1024)) MB"
  done
}

for report in conferencia incluido; do
  batch "$report" "sqlite3 -batch '$db'" "$db"
  if [ -n "${PG:-}" ]; then batch "$report" "psql -X -q -A -t '$PG'" "$PG"; fi
done
