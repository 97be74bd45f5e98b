# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs.
# libx11-dev and libxcb1-dev: the program's end when its X display goes away; xvfb: the test
# of that end, on a display of its own. ghostscript: the test that makes rasters of the PDF
# printer's pages. fonts-liberation: faces as wide as the Windows ones the texts were laid
# out for (Arial, MS Sans Serif, Times New Roman).
vantaro_packages=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libgl-dev libx11-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-liberation xvfb ghostscript)

vantaro_install_deps() {
  local missing=()
  for p in "${vantaro_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
