# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by test.sh and run.sh: installs the Debian packages the project needs, once.
# `install_deps run` installs what building and running the two programs needs;
# `install_deps test` adds what the tests, benchmarks, sanitizers and fuzzers need.
RB482_RUN_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libudev-dev
  libfontconfig-dev libpugixml-dev fonts-wqy-microhei xvfb xauth librsvg2-bin libboost-dev
  nlohmann-json3-dev libqrencode-dev qt6-translations-l10n libmosquitto-dev)
RB482_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-14-dev clang-format desktop-file-utils appstream dpkg-dev file bash-completion lintian
  chromium chromium-driver python3-selenium locales libxcb-damage0-dev mosquitto)

install_deps() {
  local wanted=("${RB482_RUN_PACKAGES[@]}")
  [ "${1:-run}" = test ] && wanted+=("${RB482_TEST_PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
