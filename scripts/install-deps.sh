#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and run (skips what is already there).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      libsqlite3-dev sqlite3 libpq-dev postgresql
      libcairo2-dev fonts-dejavu-core libtomlplusplus-dev libcli11-dev
      libgtest-dev libgmock-dev libbenchmark-dev poppler-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
