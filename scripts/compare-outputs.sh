#!/usr/bin/env bash
# Every deliverable's demo listings from two builds, compared byte for byte: the layout's
# defaults and each parameter set of reports/tests/demo_reports_test.cpp, as text, on the demo
# company each build makes itself (so an index added to the schema is in the second one), on
# SQLite and, with PG set to a server's URI, on PostgreSQL databases made there.
#
#   bash scripts/compare-outputs.sh BEFORE_BUILD AFTER_BUILD
#   PG=postgresql://user@host:5432/postgres bash scripts/compare-outputs.sh /tmp/before/build-rel build-rel
#
# Each build tree must hold vael-report, vael-demo-db and the plug-ins; the layouts are those of
# the source tree the build was made from (its parent folder). Prints one line per run that
# differs and a count; exits 1 when any differs or fails.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BEFORE_BUILD AFTER_BUILD" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
builds=("$(realpath "$1")" "$(realpath "$2")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run a line: NAME, then NAME=VALUE fields, tab-separated.
python3 - reports/tests/demo_reports_test.cpp "${builds[1]}" >"$work/runs.tsv" <<'PY'
import subprocess, sys
src = open(sys.argv[1]).read()
i = src.index("{", src.index("kMoreRuns = {"))
def parse(i):
    items = []
    i += 1
    while True:
        while src[i] in " \n\t,":
            i += 1
        if src.startswith("//", i):
            i = src.index("\n", i)
            continue
        if src[i] == "}":
            return items, i + 1
        if src[i] == "{":
            o, i = parse(i)
            items.append(o)
        else:
            j = src.index('"', i + 1)
            items.append(src[i + 1:j])
            i = j + 1
more, _ = parse(i)
runs = {name: sets for name, sets in more}
listed = subprocess.run([sys.argv[2] + "/bin/vael-report", "list"], capture_output=True, text=True, check=True)
for name in sorted(l.split("\t")[0] for l in listed.stdout.splitlines() if l.strip()):
    print(name)
    for s in runs.get(name, []):
        print("\t".join([name] + [f"{k}={v}" for k, v in s]))
PY

targets=()
for k in 0 1; do
  "${builds[$k]}/bin/vael-demo-db" create "$work/demo-$k.db" >/dev/null
  targets+=("sqlite:$work/demo-$k.db")
done
if [ -n "${PG:-}" ]; then
  for k in 0 1; do
    name=vael_compare_$$_$k
    psql -X -q "$PG" -c "create database $name" >/dev/null
    "${builds[$k]}/bin/vael-demo-db" create "${PG%/*}/$name" >/dev/null
    targets+=("pg:${PG%/*}/$name")
  done
  trap 'rm -rf "$work"; for k in 0 1; do psql -X -q "$PG" -c "drop database if exists vael_compare_$$_$k" >/dev/null; done' EXIT
fi

differ=0 n=0
for ((t = 0; t < ${#targets[@]}; t += 2)); do
  kind=${targets[$t]%%:*}
  while IFS= read -r line; do
    n=$((n + 1))
    IFS=$'\t' read -r -a f <<<"$line"
    args=()
    for p in "${f[@]:1}"; do args+=(--param "$p"); done
    for k in 0 1; do
      db=${targets[$((t + k))]#*:}
      "${builds[$k]}/bin/vael-report" run "${f[0]}" --db "$db" --plugins "${builds[$k]}/plugins" \
        --layouts "${builds[$k]}/../layouts" ${args[@]+"${args[@]}"} -o "$work/out-$k.txt" 2>"$work/err-$k.txt" ||
        echo "failed ($kind, build $((k + 1))): $line: $(tail -n 1 "$work/err-$k.txt")"
    done
    if ! cmp -s "$work/out-0.txt" "$work/out-1.txt"; then
      differ=$((differ + 1))
      echo "differs ($kind): $line"
    fi
    rm -f "$work/out-0.txt" "$work/out-1.txt"
  done <"$work/runs.tsv"
done
echo "$n runs compared, $differ differ"
[ "$differ" -eq 0 ]
