#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are installed, instead
# of letting CMake fail on the first one with a message about a config file.
# Missing packages are named, then installed: with apt-get as root, through
# sudo otherwise, after saying what is run. NO_INSTALL=1 only names them.
#
#   tools/check_deps.sh NEED...
#
# Each make target names its own needs, so that playing never waits for
# what only the tests use.
set -u

packages_for() {
    case $1 in
        game) echo "g++ make cmake pkg-config libncurses-dev" ;;
        tests) echo "libgtest-dev libgmock-dev libvterm-dev tmux man-db python3 strace" ;;
        bench) echo "libbenchmark-dev libncurses-dev" ;;
        fuzz) echo "clang" ;;
        web) echo "make cmake emscripten fonts-pc" ;;
        browser) echo "chromium firefox-esr webkit2gtk-driver xvfb xdotool" ;;
        *) return 1 ;;
    esac
}

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing_packages() {
    local need package known
    missing=()
    for need in "$@"; do
        for package in $(packages_for "$need"); do
            installed "$package" && continue
            for known in "${missing[@]}"; do [ "$known" = "$package" ] && continue 2; done
            missing+=("$package")
        done
    done
}

if [ $# -eq 0 ]; then
    echo "usage: tools/check_deps.sh NEED... (game, tests, bench, fuzz, web, browser)" >&2
    exit 2
fi
for need in "$@"; do
    if ! packages_for "$need" >/dev/null; then
        echo "check_deps.sh: no such need: $need" >&2
        exit 2
    fi
done
if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: the packages for $* are not checked." >&2
    exit 0
fi

missing_packages "$@"
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Missing Debian packages: ${missing[*]}"
if [ "$(id -u)" = 0 ]; then
    prefix=""
elif command -v sudo >/dev/null 2>&1; then
    prefix="sudo "
else
    echo "Neither root nor sudo is at hand; as root, run:  apt-get install -y ${missing[*]}" >&2
    exit 1
fi
if [ -n "${NO_INSTALL:-}" ] && [ "$NO_INSTALL" != 0 ]; then
    echo "Install them with:  ${prefix}apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "Running:  ${prefix}apt-get update -qq && ${prefix}apt-get install -y -qq ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! ${prefix}apt-get update -qq || ! ${prefix}apt-get install -y -qq "${missing[@]}"; then
    echo "Installing failed; the build needs: ${missing[*]}" >&2
    exit 1
fi
missing_packages "$@"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Still missing after the install: ${missing[*]}" >&2
    exit 1
fi
