#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (clang and libFuzzer for the fuzz targets, scripts/fuzz.sh) and generates
# the cs_CZ.UTF-8 locale (the PDF number test writes under it).
# Does nothing when everything is present already.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-webengine-dev libgl-dev
  qt6-pdf-dev qt6-translations-l10n
  unixodbc-dev odbc-mariadb libmariadb-dev mariadb-server mariadb-client
  libzip-dev libsodium-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libhpdf-dev
  qpdf poppler-utils fonts-dejavu-core locales
  # Arial's metrics: the documents print Arial in the Arial-metric face the
  # machine has; the printed tests run once with Nimbus Sans and once with
  # Liberation Sans, as Debian desktops have them.
  fonts-urw-base35 fonts-liberation fonts-liberation2
  # Calibri's and Cambria's metric twins, for stored texts pasted from a
  # word processor.
  fonts-crosextra-carlito fonts-crosextra-caladea
  clang libfuzzer-14-dev
)

has_czech_locale() { locale -a 2>/dev/null | grep -qiE '^cs_CZ\.utf-?8$'; }

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && has_czech_locale; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
  has_czech_locale || echo "Missing locale cs_CZ.UTF-8 (run as root to generate it)" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! has_czech_locale; then
  echo "Generating the locale cs_CZ.UTF-8"
  localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi
