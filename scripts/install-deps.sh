#!/bin/sh
# Installs, with apt-get, the Debian packages the build needs and that are missing.
set -eu
packages="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev ccache rapidjson-dev libbullet-dev pkg-config\
  libegl-dev libgl-dev libgl1-mesa-dri libpng-dev libfreetype-dev fonts-dejavu-core locales"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
