# Shared by scripts/play and scripts/test: install what is missing, then configure and build.
# Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the native build and its tests need.
NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libasound2-dev zlib1g-dev libgif-dev
                 libgtest-dev libgmock-dev libbenchmark-dev)

# Debian packages the Windows program needs: the MinGW-w64 cross compiler (its POSIX thread
# model, for std::thread), zlib built for Windows, the native giflib whose Debian source is
# built for it (dpkg-source unpacks that), icotool for the program's icon, and GoogleTest's
# sources for the tests.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  libz-mingw-w64-dev libgif-dev dpkg-dev icoutils googletest)
# And what its tests under Wine need: Wine's 64-bit loader, a private X server to show the
# window on, and the tools that photograph it and type into it.
WINE_PACKAGES=(wine64 xvfb xauth x11-apps xdotool python3)

missing_packages() {
    local p
    for p in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || echo "$p"
    done
}

# Installs the named packages that are missing: with apt-get as root, otherwise prints the one
# line to run and fails.
ensure_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "vornham needs these Debian packages: $missing" >&2
        echo "Install them with:  sudo apt-get install -y $missing" >&2
        return 1
    fi
    echo "Installing $missing" >&2
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null; then
        apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null
    fi
}

# configure_and_build DIR [cmake options...]: configures once, then builds what changed.
configure_and_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}
