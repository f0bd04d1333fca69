#!/usr/bin/env bash
# Installs the system packages the build and the tests need, when they are missing: the
# compilers and libraries of both builds, and every program a case starts (sox, zip, unzip,
# python3, Xvfb and xauth, ffmpeg and ffprobe, openssl, tar) or library it loads at run time
# (libX11 and libXdamage, read by the real-window cases), and vim.tiny, the editor whose save
# without a change a settings case makes.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev zip unzip python3 sox xvfb xauth clang libclang-rt-14-dev clang-16
          libclang-rt-16-dev libcurl4-openssl-dev ca-certificates openssl ffmpeg tar
          libx11-6 libxdamage1 vim-tiny)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "vorlane setup: installing ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
