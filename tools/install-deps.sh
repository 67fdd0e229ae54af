#!/usr/bin/env bash
# Installs everything Fivefold needs to build and test on Debian 12, with apt-get.
# Works as root or through sudo; does nothing when every package is already present. Packages
# named as arguments are installed too (the fuzz script's compiler, for one; the browser test's
# chromium and python3-websocket, for another).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git make python3
  nlohmann-json3-dev libspdlog-dev libcli11-dev libsqlite3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libstb-dev libbullet-dev libimgui-dev
  libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

source "$(dirname "$0")/steps.sh"
log=$(mktemp --tmpdir fivefold-install.XXXXXX.log)
install_packages() {
  "${as_root[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
step "install-deps: installing ${#missing[@]} packages (${missing[*]})" "$log" install_packages
rm -f "$log"
