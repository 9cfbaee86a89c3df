# Shared by ./run, ./test and bench/run: installs the Debian packages Kavimo needs when
# they are missing, then configures and builds it with CMake and Ninja.
# Sourced, not run; expects KAVIMO_ROOT and sets KAVIMO_BUILD.

KAVIMO_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-declarative-dev qt6-webengine-dev libqt6sql6-sqlite
  xvfb xauth fonts-dejavu-core
  libvmime-dev libzip-dev libgnutls28-dev qtkeychain-qt6-dev
  libsecret-1-0 gnome-keyring dbus-daemon dovecot-pop3d python3-aiosmtpd openssl
  desktop-file-utils appstream dpkg-dev file
)

kavimo_install_packages() {
  local missing=()
  local package
  for package in "${KAVIMO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kavimo_sandbox() {
  # Qt WebEngine refuses to start as root with its sandbox on.
  if [ "$(id -u)" -eq 0 ]; then
    echo "Running as root: setting QTWEBENGINE_DISABLE_SANDBOX=1 (the web engine's sandbox cannot run as root)."
    export QTWEBENGINE_DISABLE_SANDBOX=1
  fi
}

kavimo_build() {
  KAVIMO_BUILD="$KAVIMO_ROOT/build"
  # KAVIMO_WARNINGS_AS_ERRORS=ON (as .ci/run sets it) makes every warning fail the build.
  if [ ! -f "$KAVIMO_BUILD/build.ninja" ] || [ -n "${KAVIMO_WARNINGS_AS_ERRORS:-}" ]; then
    cmake -S "$KAVIMO_ROOT" -B "$KAVIMO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKAVIMO_WARNINGS_AS_ERRORS="${KAVIMO_WARNINGS_AS_ERRORS:-OFF}"
  fi
  cmake --build "$KAVIMO_BUILD" "$@"
}

kavimo_install_packages
kavimo_sandbox
