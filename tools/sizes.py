#!/usr/bin/env python3
"""Keeps the program's functions short: a function of the product code (orsk/, tavik/, sim/,
src/) longer than MAX_LINES lines fails, unless EXCEPTIONS names it. Functions are found by
universal-ctags (--c++-kinds=f with their end lines), in headers and sources alike.

    sizes.py check <source dir>
        lists every function over the limit that is not an exception and fails when there is
        one; an exception whose function is short by now, or gone, is listed to be taken out.
"""
import os
import subprocess
import sys

MAX_LINES = 60
PRODUCT_FOLDERS = ("orsk", "tavik", "sim", "src")

# (file, function, why): functions that may stay longer for now, each until the work that
# splits it has landed. The list only shrinks.
EXCEPTIONS = []


def long_functions(source, folders=PRODUCT_FOLDERS, limit=MAX_LINES):
    """(lines, file, function) of every function over limit lines under the folders."""
    present = [f for f in folders if os.path.isdir(os.path.join(source, f))]
    if not present:
        return []
    tags = subprocess.run(["ctags", "-R", "--languages=C++", "--c++-kinds=f", "--fields=+ne", "-o", "-", *present],
                          cwd=source, check=True, capture_output=True, text=True).stdout
    found = []
    for line in tags.splitlines():
        columns = line.split("\t")
        fields = dict(c.split(":", 1) for c in columns[3:] if ":" in c)
        if "line" in fields and "end" in fields:
            lines = int(fields["end"]) - int(fields["line"]) + 1
            if lines > limit:
                found.append((lines, columns[1], columns[0]))
    return sorted(found, reverse=True)


def check(source, exceptions=EXCEPTIONS):
    """The report and whether the tree passes."""
    excused = {(path, name) for path, name, _ in exceptions}
    found = long_functions(source)
    failing = [f for f in found if (f[1], f[2]) not in excused]
    still_long = {(f[1], f[2]) for f in found}
    stale = [e for e in exceptions if (e[0], e[1]) not in still_long]
    report = [f"{path}: {name} has {lines} lines, more than {MAX_LINES}: split it into steps"
              for lines, path, name in failing]
    report += [f"{path}: {name} is no longer over {MAX_LINES} lines: take it out of the exceptions in tools/sizes.py"
               for path, name, _ in stale]
    return report, not failing


def main(arguments):
    if len(arguments) != 2 or arguments[0] != "check":
        print(__doc__, file=sys.stderr)
        return 2
    report, passed = check(arguments[1])
    for line in report:
        print(line)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
