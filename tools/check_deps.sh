#!/usr/bin/env bash
# Names the Debian packages a build needs and lacks, instead of letting CMake
# fail on the first one with a message about a missing config file.
set -u
missing=()
need_command() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_module() { pkg-config --exists "$1" 2>/dev/null || missing+=("$2"); }

need_command cmake cmake
need_command g++ g++
need_command make make
need_command pkg-config pkg-config
if command -v pkg-config >/dev/null 2>&1; then
    need_module tinfo libncurses-dev
    need_module ncursesw libncurses-dev
    need_module gtest libgtest-dev
    need_module gmock libgmock-dev
    need_module benchmark libbenchmark-dev
    need_module vterm libvterm-dev
fi
need_command tmux tmux

if [ ${#missing[@]} -gt 0 ]; then
    packages=$(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')
    echo "The build needs these Debian packages, which are not installed:" >&2
    echo "    ${packages}" >&2
    echo "Install them with:  sudo apt-get install -y ${packages}" >&2
    exit 1
fi
