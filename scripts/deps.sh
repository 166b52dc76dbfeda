# Installs with apt-get what a fresh Debian 12 machine lacks for building and testing.
# Sourced by scripts/run, scripts/test and scripts/fuzz.

# Installs those of the given Debian packages that are not installed yet.
vmfm_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # sudo drops the environment, so the frontend is passed through env.
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

vmfm_install_deps() {
  vmfm_install_missing cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libx11-dev libgtest-dev \
    libgmock-dev libbenchmark-dev xvfb xauth
}

# wine and the MinGW cross-compiler, for scripts/test: the Windows stand-in is built and run
# through wine, the path users' Velmorra takes.
vmfm_install_wine_deps() {
  vmfm_install_missing wine wine64 g++-mingw-w64-x86-64
}

# clang with its fuzzer and sanitizer runtimes, for scripts/fuzz; a failure here only means
# that the fuzz targets are not run.
vmfm_install_fuzz_deps() {
  vmfm_install_missing clang libclang-rt-14-dev
}
