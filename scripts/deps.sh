# Sourced by test.sh and run.sh: installs the Debian packages the project needs, once.
RB482_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config googletest libgtest-dev
  libgmock-dev libbenchmark-dev qt6-base-dev libgl-dev libudev-dev libpugixml-dev
  fonts-wqy-microhei xvfb xauth
  librsvg2-bin desktop-file-utils appstream dpkg-dev file bash-completion)

install_deps() {
  local missing=()
  for p in "${RB482_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
