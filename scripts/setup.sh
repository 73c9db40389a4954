#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (clang
# builds the fuzz targets), when some are missing. As root it runs apt-get;
# otherwise it prints the exact line to run and stops. `setup.sh measure`
# adds what scripts/measure-desktop.sh needs: a virtual display, a window
# manager and tools to drive the window; `setup.sh postgres` a PostgreSQL
# server for the leaderboard service's tests (CI); `setup.sh deploy` nginx
# and openssl for the deployment's test (scripts/deploy-test.sh);
# `setup.sh bench` wrk for the service's load measurements
# (scripts/bench-leaderboard.sh);
# `setup.sh web` what the web build needs (Emscripten, the font subsetter);
# `setup.sh web-test` also the browser and Node.js for its tests;
# `setup.sh balance` gnuplot for the balancing charts
# (scripts/balancing-chart.sh); `setup.sh look` ImageMagick for the contact
# sheet (scripts/contact-sheet.sh). Several groups may be named at once.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libmd-dev libicu-dev
  libcpp-httplib-dev libboost-dev libsqlite3-dev libpq-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-noto-core fonts-wqy-microhei
)
for extra in "$@"; do
  case $extra in
    measure) PACKAGES+=(xvfb xauth openbox xdotool wmctrl) ;;
    postgres) PACKAGES+=(postgresql) ;;
    deploy) PACKAGES+=(nginx openssl python3) ;;
    bench) PACKAGES+=(wrk) ;;
    balance) PACKAGES+=(gnuplot-nox) ;;
    look) PACKAGES+=(imagemagick) ;;
    web) PACKAGES+=(emscripten binaryen fonttools python3-brotli) ;;
    web-test) PACKAGES+=(emscripten binaryen fonttools python3-brotli chromium) ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js may come from elsewhere than Debian (with its own npm): any will do.
for extra in "$@"; do
  case $extra in
    web) command -v node >/dev/null 2>&1 || missing+=(nodejs) ;;
    web-test)
      command -v node >/dev/null 2>&1 || missing+=(nodejs)
      command -v npm >/dev/null 2>&1 || missing+=(npm)
      ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Cindral needs these packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
