#!/usr/bin/env bash
# make install and make uninstall. "install BUILD_DIR PREFIX" installs what
# the build's install rules name, executables stripped, under $DESTDIR$PREFIX,
# and notes in BUILD_DIR (or in CRAWLY_INSTALL_RECORD, a folder) every file
# it wrote and every folder it had to make; "uninstall BUILD_DIR" removes
# exactly those again, whatever DESTDIR is then.
set -euo pipefail

usage() {
    echo "usage: tools/install.sh install BUILD_DIR PREFIX | uninstall BUILD_DIR" >&2
    exit 2
}

[ $# -ge 2 ] || usage
action=$1
build=$2
record="${CRAWLY_INSTALL_RECORD:-$build}"
files_list="$record/installed_files.txt"
folders_list="$record/installed_folders.txt"

install_all() {
    local prefix=$1
    case $prefix in
        /*) ;;
        *) echo "install: PREFIX must be an absolute path, not \"$prefix\"" >&2; exit 2 ;;
    esac
    local destination="${DESTDIR:-}"
    destination="${destination%/}"
    # A trial install shows which files there will be, so that the folders
    # missing for them are known before the real one makes them.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    DESTDIR="$staging" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
    local path folder
    local -a files=() folders=()
    while IFS= read -r path; do
        path=${path#"$staging"}
        files+=("$destination$path")
        folder=$(dirname "$destination$path")
        while [ ! -d "$folder" ]; do
            folders+=("$folder")
            folder=$(dirname "$folder")
        done
    done < <(find "$staging" ! -type d)

    DESTDIR="$destination" cmake --install "$build" --prefix "$prefix" --strip
    printf '%s\n' "${files[@]}" >> "$files_list"
    if [ ${#folders[@]} -gt 0 ]; then printf '%s\n' "${folders[@]}" >> "$folders_list"; fi
    sort -u -o "$files_list" "$files_list"
    [ -f "$folders_list" ] && sort -u -o "$folders_list" "$folders_list"
    return 0
}

uninstall_all() {
    if [ ! -f "$files_list" ]; then
        echo "Nothing to uninstall: $files_list lists no installed files."
        return 0
    fi
    local path
    while IFS= read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            rm -f -- "$path"
            echo "-- Removed: $path"
        fi
    done < "$files_list"
    # Deepest first, and only what is empty: a folder someone else has
    # filled since stays.
    if [ -f "$folders_list" ]; then
        sort -r "$folders_list" | while IFS= read -r path; do
            [ -d "$path" ] && rmdir -- "$path" 2>/dev/null && echo "-- Removed: $path/"
            true
        done
    fi
    rm -f -- "$files_list" "$folders_list"
}

case $action in
    install) [ $# -eq 3 ] || usage; install_all "$3" ;;
    uninstall) [ $# -eq 2 ] || usage; uninstall_all ;;
    *) usage ;;
esac
