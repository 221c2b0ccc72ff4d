# Shared by scripts/play and scripts/test: install what is missing, then configure and build.
# Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the native build and its tests need.
NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libasound2-dev libspeechd-dev zlib1g-dev libgif-dev
                 libgtest-dev libgmock-dev libbenchmark-dev)

# Debian packages the Windows program needs: the MinGW-w64 cross compiler (its POSIX thread
# model, for std::thread), zlib built for Windows, the native giflib whose Debian source is
# built for it (dpkg-source unpacks that), icotool for the program's icon, and GoogleTest's
# sources for the tests.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  libz-mingw-w64-dev libgif-dev dpkg-dev icoutils googletest)
# And what its tests under Wine need: Wine's 64-bit loader, a private X server to show the
# window on, and the tools that photograph it and type into it.
WINE_PACKAGES=(wine64 xvfb xauth x11-apps x11-utils xdotool python3)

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
    # Another apt (an unattended upgrade, a second test run) may hold the lock for a while:
    # wait for it rather than fail.
    local apt=(apt-get -o DPkg::Lock::Timeout=900)
    if ! DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q $missing >/dev/null; then
        "${apt[@]}" update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q $missing >/dev/null
    fi
}

# Ninja's lines, shortened to the build's progress: on a terminal one line that counts up in
# place, elsewhere (a log) a line at every tenth of the way. Whatever else the build says (a
# compiler's warning, an error, the failed command) passes through as it is; "no work to do"
# is dropped, so a build that is up to date says nothing.
build_progress() {
    local terminal=0
    [ -t 1 ] && terminal=1
    awk -v terminal="$terminal" '
        /^\[[0-9]+\/[0-9]+\] / {
            split(substr($1, 2, length($1) - 2), count, "/")
            if (terminal) {
                printf "\rbuilding: %d of %d steps", count[1], count[2]
                shown = 1
            } else if (int(count[1] * 10 / count[2]) > tenths || count[1] == count[2]) {
                tenths = int(count[1] * 10 / count[2])
                printf "building: %d of %d steps\n", count[1], count[2]
            }
            fflush()
            next
        }
        /^ninja: no work to do\.$/ { next }
        {
            if (shown) { printf "\n"; shown = 0 }
            print
            fflush()
        }
        END { if (shown) printf "\n" }'
}

# configure_and_build DIR [cmake options...]: configures (every time, so that a changed option
# or a new source file is taken), then builds what changed, showing its progress. The build
# takes every processor unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" | build_progress
    return "${PIPESTATUS[0]}"
}
