#!/usr/bin/env python3
"""Checks that the libraries form a one-way stack on every executable's link line.

For each executable CMake builds: no library of the project appears twice on its
link line, and every symbol a library needs is defined by the executable's own
objects, by the library itself or by one after it on the line (one it links),
never only by a library before it (one above it). Usage: check_link_graph.py
TARGETS_FILE, where each line of TARGETS_FILE is the folder an executable's
link.txt is run from and the path of that link.txt.
"""
import shlex
import subprocess
import sys
from pathlib import Path


def nm_names(path, option):
    """The mangled names nm lists with option, for an object or a whole archive."""
    output = subprocess.run(["nm", option, "--format=posix", str(path)],
                            capture_output=True, text=True, check=True).stdout
    return {line.split(" ")[0] for line in output.splitlines() if line and not line.endswith(":")}


def defined(path):
    return nm_names(path, "--defined-only")


def undefined(path):
    return nm_names(path, "--undefined-only")


def demangled(name):
    return subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()


def check(run_dir, link_file, project_root):
    words = shlex.split(Path(link_file).read_text())
    output = words[words.index("-o") + 1]
    objects = [Path(run_dir, w) for w in words if w.endswith(".o")]
    libraries = [Path(run_dir, w).resolve() for w in words if w.endswith(".a")]
    ours = [lib for lib in libraries if project_root in lib.parents]
    problems = []
    seen = set()
    for lib in ours:
        if lib in seen:
            problems.append(f"{output}: {lib.name} appears twice on the link line")
        seen.add(lib)
    from_objects = set()
    for obj in objects:
        from_objects |= defined(obj)
    definitions = [defined(lib) for lib in ours]
    for position, lib in enumerate(ours):
        below = set(from_objects)
        for later in definitions[position:]:
            below |= later
        above = set()
        for earlier in definitions[:position]:
            above |= earlier
        for name in sorted(undefined(lib) - below):
            if name in above:
                problems.append(f"{output}: {lib.name} needs {demangled(name)}, defined only above it")
    return problems


def main():
    targets_file = Path(sys.argv[1])
    project_root = targets_file.parent.resolve()
    problems = []
    count = 0
    for line in targets_file.read_text().splitlines():
        run_dir, link_file = line.split("\t")
        if Path(link_file).exists():
            count += 1
            problems += check(run_dir, link_file, project_root)
    for problem in problems:
        print(problem)
    print(f"{count} link lines checked, {len(problems)} problems")
    return 1 if problems or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
