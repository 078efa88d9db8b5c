#!/usr/bin/env bash
# make install, make install-toolkit and make uninstall.
#
#   tools/install.sh install BUILD_DIR PREFIX [COMPONENT...]
#   tools/install.sh uninstall BUILD_DIR
#
# install puts what the build's install rules name (only the components
# given, or all of them), executables stripped, under $DESTDIR$PREFIX, and
# notes in the record every file it wrote, with its size and SHA-256, and
# every folder it had to make. uninstall removes exactly those again,
# whatever DESTDIR is then, but only a file still there as it was written:
# a file changed since, or a link in its place, stays, and so does a folder
# someone else has filled.
#
# The record is BUILD_DIR/installed_files.txt and installed_folders.txt, or
# the same files in CRAWLY_INSTALL_RECORD, which must be a folder inside
# BUILD_DIR. A record that is a link, is not a plain file, or belongs to
# someone else or can be written by others is refused: root running make
# uninstall in a user's build tree must not delete what that user lists. The
# record is replaced by renaming, never written through a link.
#
# PREFIX must be an absolute path without "..", and every file the install
# rules name must lie below it. An install that fails removes the files it
# made and the folders it had to make, and puts back the files it replaced.
set -euo pipefail

usage() {
    echo "usage: tools/install.sh install BUILD_DIR PREFIX [COMPONENT...] | uninstall BUILD_DIR" >&2
    exit 2
}

refuse() {
    echo "$action: $*" >&2
    exit 1
}

[ $# -ge 2 ] || usage
action=$1
build=$2
[ -d "$build" ] || refuse "no build folder $build"

# The path with its "//" and "/." steps gone; "" when it has a ".." step.
tidy_path() {
    local path=$1 part tidied=""
    local -a parts
    IFS=/ read -r -a parts <<< "$path"
    for part in "${parts[@]}"; do
        case $part in
            "" | .) ;;
            ..) echo ""; return ;;
            *) tidied="$tidied/$part" ;;
        esac
    done
    echo "${tidied:-/}"
}

# The record: inside the build tree, and itself no link.
record="${CRAWLY_INSTALL_RECORD:-$build}"
[ -d "$record" ] || refuse "the record folder $record is not a folder"
build_real=$(realpath -e -- "$build")
record_real=$(realpath -e -- "$record")
case "$record_real/" in
    "$build_real/"*) ;;
    *) refuse "the record folder $record lies outside the build folder $build" ;;
esac
files_list="$record_real/installed_files.txt"
folders_list="$record_real/installed_folders.txt"

# A record file may be missing; one that is there must be a plain file of
# the user running this, which nobody else can write.
check_record_file() {
    local file=$1
    [ -e "$file" ] || [ -L "$file" ] || return 0
    [ ! -L "$file" ] || refuse "$file is a link; a record is never followed"
    [ -f "$file" ] || refuse "$file is not a plain file"
    [ "$(stat -c %u -- "$file")" = "$(id -u)" ] || refuse "$file belongs to someone else"
    case $(stat -c %A -- "$file") in
        ?????w???? | ????????w?) refuse "$file can be written by others" ;;
    esac
}
check_record_file "$files_list"
check_record_file "$folders_list"

# Replaces a record file with lines (one argument each after the first
# field of the path in them), one line a path in the order of the paths, by
# renaming a new file over it, so that whatever stands there is replaced,
# not written into.
write_record_file() {
    local file=$1 field=$2 made
    shift 2
    made=$(mktemp "$record_real/.install-record.XXXXXX")
    if [ $# -gt 0 ]; then printf '%s\n' "$@" | LC_ALL=C sort -t ' ' -k "$field" -u > "$made"; fi
    chmod 644 "$made"
    mv -fT -- "$made" "$file"
}

# "SHA-256 size" of a plain file.
fingerprint() {
    local sum
    sum=$(sha256sum -- "$1")
    echo "${sum%% *} $(stat -c %s -- "$1")"
}

# cmake --install into DESTDIR destination, for each component given or for
# all of them.
run_install() {
    local destination=$1 prefix=$2 component
    shift 2
    if [ $# -eq 0 ]; then
        DESTDIR="$destination" cmake --install "$build" --prefix "$prefix" --strip
        return
    fi
    for component in "$@"; do
        DESTDIR="$destination" cmake --install "$build" --prefix "$prefix" --strip --component "$component" || return 1
    done
}

install_all() {
    local prefix=$1 given=$1
    shift
    local -a components=("$@")
    case $prefix in
        /*) ;;
        *) echo "install: PREFIX must be an absolute path, not \"$prefix\"" >&2; exit 2 ;;
    esac
    prefix=$(tidy_path "$prefix")
    [ -n "$prefix" ] || { echo "install: PREFIX must not hold \"..\": \"$given\"" >&2; exit 2; }
    local destination="${DESTDIR:-}"
    if [ -n "$destination" ]; then
        case $destination in /*) ;; *) destination="$PWD/$destination" ;; esac
        destination=$(tidy_path "$destination")
        [ -n "$destination" ] || { echo "install: DESTDIR must not hold \"..\": \"$DESTDIR\"" >&2; exit 2; }
        [ "$destination" != / ] || destination=""
    fi
    local manifest
    # CMake writes its own list of what it installed into the build folder.
    for manifest in "$build"/install_manifest*.txt; do
        [ ! -L "$manifest" ] || refuse "$manifest is a link, which the install would write through"
    done

    # A trial install shows which files there will be, so that the folders
    # missing for them are known, and nothing outside PREFIX is written,
    # before the real one writes anything.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    if ! run_install "$staging/root" "$prefix" "${components[@]}" > "$staging/trial.log"; then
        cat "$staging/trial.log" >&2
        refuse "the trial install failed; nothing was installed"
    fi
    [ -d "$staging/root" ] || { echo "Nothing to install."; return 0; }
    local path target folder
    local -a files=() folders=() replaced=()
    local -A installing=()
    while IFS= read -r -d '' path; do
        [ -f "$path" ] && [ ! -L "$path" ] || refuse "the install rules make $path, which is not a plain file"
        path=${path#"$staging/root"}
        case $path in
            *$'\n'*) refuse "the install rules name a file with a line break: \"$path\"" ;;
            "$prefix"/*) ;;
            *) refuse "the install rules write $path, outside PREFIX $prefix; nothing was installed" ;;
        esac
        target="$destination$path"
        files+=("$target")
        installing[$target]=1
        if [ -f "$target" ] || [ -L "$target" ]; then
            replaced+=("$target")
        elif [ -e "$target" ]; then
            refuse "$target is in the way: it is not a file; nothing was installed"
        fi
        folder=$(dirname -- "$target")
        while [ ! -d "$folder" ]; do
            [ ! -e "$folder" ] && [ ! -L "$folder" ] || refuse "$folder is in the way: it is not a folder; nothing was installed"
            folders+=("$folder")
            folder=$(dirname -- "$folder")
        done
    done < <(find "$staging/root" ! -type d -print0)

    # What the real install replaces is kept until it has succeeded.
    mkdir "$staging/kept"
    local index=0
    for target in "${replaced[@]}"; do
        cp -a -- "$target" "$staging/kept/$index"
        index=$((index + 1))
    done
    if ! run_install "$destination" "$prefix" "${components[@]}"; then
        undo_install
        refuse "the install failed; what it wrote is removed again"
    fi
    for target in "${files[@]}"; do
        if [ ! -f "$target" ] || [ -L "$target" ]; then
            undo_install
            refuse "the install did not write $target as its trial did; what it wrote is removed again"
        fi
    done

    local -a lines=()
    for target in "${files[@]}"; do lines+=("$(fingerprint "$target") $target"); done
    # The files earlier installs wrote and this one did not stay recorded.
    if [ -f "$files_list" ]; then
        local line listed
        while IFS= read -r line; do
            listed=${line#* * }
            [ -z "${installing[$listed]:-}" ] || continue
            lines+=("$line")
        done < "$files_list"
    fi
    write_record_file "$files_list" 3 "${lines[@]}"
    local -a known=("${folders[@]}")
    if [ -f "$folders_list" ]; then mapfile -t -O ${#known[@]} known < "$folders_list"; fi
    write_record_file "$folders_list" 1 "${known[@]}"
    return 0
}

# After a failed install: the files it made go, the ones it replaced come
# back, and the folders it made go when they are empty again.
undo_install() {
    local target index=0
    local -A kept=()
    for target in "${replaced[@]}"; do kept[$target]=1; done
    for target in "${files[@]}"; do
        [ -z "${kept[$target]:-}" ] || continue
        if [ -f "$target" ] || [ -L "$target" ]; then rm -f -- "$target"; fi
    done
    for target in "${replaced[@]}"; do
        mv -fT -- "$staging/kept/$index" "$target" || echo "install: $target could not be put back" >&2
        index=$((index + 1))
    done
    printf '%s\n' "${folders[@]}" | sort -r | while IFS= read -r target; do
        [ -z "$target" ] || rmdir -- "$target" 2>/dev/null || true
    done
}

uninstall_all() {
    if [ ! -f "$files_list" ]; then
        echo "Nothing to uninstall: $files_list lists no installed files."
        return 0
    fi
    local sum size path
    while IFS=' ' read -r sum size path; do
        if ! [[ $sum =~ ^[0-9a-f]{64}$ && $size =~ ^[0-9]+$ && $path == /* ]]; then
            echo "-- Kept: whatever \"$sum $size $path\" names (no file's size and checksum)" >&2
            continue
        fi
        if [ -L "$path" ]; then
            echo "-- Kept: $path (a link now, not the file that was installed)" >&2
        elif [ -f "$path" ]; then
            if [ "$(fingerprint "$path")" = "$sum $size" ]; then
                rm -f -- "$path"
                echo "-- Removed: $path"
            else
                echo "-- Kept: $path (changed since it was installed)" >&2
            fi
        elif [ -e "$path" ]; then
            echo "-- Kept: $path (not a plain file)" >&2
        fi
    done < "$files_list"
    # Deepest first, and only what is empty: a folder someone else has
    # filled since stays.
    if [ -f "$folders_list" ]; then
        sort -r "$folders_list" | while IFS= read -r path; do
            [ -d "$path" ] && [ ! -L "$path" ] && rmdir -- "$path" 2>/dev/null && echo "-- Removed: $path/"
            true
        done
    fi
    rm -f -- "$files_list" "$folders_list"
}

case $action in
    install) [ $# -ge 3 ] || usage; install_all "$3" "${@:4}" ;;
    uninstall) [ $# -eq 2 ] || usage; uninstall_all ;;
    *) usage ;;
esac
