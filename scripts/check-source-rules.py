#!/usr/bin/python3
"""Checks the rules that keep the source tree in order; names file and line of each breach.

Usage: check-source-rules.py SOURCE_DIR [QT_HEADERS_DIR]

- A handler of ours is connected through ConnectGuarded, so that its error shows in the error
  box instead of unwinding through Qt's signal code; only Qt's own slots are connected plainly.
- A folder includes only the folders on its floor and below; the two programs never include
  each other; window-free folders include no Gui or widget header.
- A quoted include is written from the top of the tree.
- No two files include each other, however far round (a .cpp counts as its header).
"""

import glob
import os
import re
import sys

SOURCE_DIRS = ("common", "viewer", "expander", "tests", "bench", "fuzz")

# What each folder includes directly; it reaches everything below those too. "viewer" and
# "expander" are the program's table of texts, ".../main" its main.cpp.
FLOORS = {
    "common/core": [],
    "common/ui": ["common/core"],
    "common/platform/x11": ["common/ui"],
    "common/platform/portal": ["common/ui"],
    "common/platform/linux": ["common/ui"],
    "common/platform": ["common/platform/x11", "common/platform/portal", "common/platform/linux"],
    "viewer": ["common/core"],
    "viewer/catalogue": ["viewer", "common/core"],
    "viewer/snippet": ["viewer/catalogue"],
    "viewer/setting": ["viewer", "common/core"],
    "viewer/command": ["viewer", "common/core"],
    "viewer/cycle": ["viewer", "common/core"],
    "viewer/window": ["viewer/snippet", "viewer/setting", "viewer/command", "viewer/cycle",
                      "common/platform"],
    "viewer/main": ["viewer/window"],
    "expander": ["common/core"],
    "expander/engine": ["expander", "common/core"],
    "expander/window": ["expander/engine", "common/platform"],
    "expander/main": ["expander/window"],
}
WINDOW_FREE = {"common/core", "viewer", "viewer/catalogue", "viewer/snippet", "viewer/setting",
               "viewer/command", "viewer/cycle", "expander", "expander/engine"}
WINDOW_MODULES = {"QtGui", "QtWidgets"}

# Window-free folders are left out: they cannot reach the error box, so their handlers raise
# nothing and report through results or signals, whose receivers connect guarded.
GUARDED_AREAS = ("viewer/", "expander/", "common/ui/", "common/platform/")
GUARD_HEADER = "common/ui/GuardedConnection.h"
QT_SLOTS = {"QDialog::accept", "QDialog::reject", "QObject::deleteLater", "QAction::trigger",
            "QWidget::close", "QCoreApplication::quit", "QEventLoop::quit"}

# Generated next to the build, not in the tree.
FLAT_ALLOWED = {"tests/wayland": {"fake-input-client-protocol.h"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
CONNECT = re.compile(r"(?:\bQObject::|(?<![\w.>:]))connect\s*\(")


def layer(path):
    folder = os.path.dirname(path)
    is_main = folder in ("viewer", "expander") and path.endswith("/main.cpp")
    return folder + "/main" if is_main else folder


def reach(folder):
    """The folder and every folder below it."""
    seen, todo = set(), [folder]
    while todo:
        current = todo.pop()
        if current not in seen:
            seen.add(current)
            todo += FLOORS[current]
    return seen


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def arguments(text, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth, items, begin = 0, [], start + 1
    for index in range(start, len(text)):
        char = text[index]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
            if depth == 0:
                return items + [text[begin:index].strip()]
        elif char == "," and depth == 1:
            items.append(text[begin:index].strip())
            begin = index + 1
    return items


def qt_module(header, qt_headers, cache={}):
    """The Qt module a header of <...> belongs to; None for what is not Qt's."""
    if "/" in header or header.startswith("Qt"):
        return header.split("/")[0]
    if header not in cache:
        modules = sorted(os.listdir(qt_headers)) if qt_headers else []
        cache[header] = next((module for module in modules
                              if os.path.isfile(os.path.join(qt_headers, module, header))), None)
    return cache[header]


def check_connects(path, text, findings):
    if not path.startswith(GUARDED_AREAS) or layer(path) in WINDOW_FREE or path == GUARD_HEADER:
        return
    code = NOISE.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)
    for match in CONNECT.finditer(code):
        args = arguments(code, match.end() - 1)
        # The handler comes last, before a connection type if one is given.
        if args and args[-1].startswith("Qt::") and "Connection" in args[-1]:
            args.pop()
        if not args:
            continue
        slot = " ".join(args[-1].split())
        if slot.replace(" ", "").lstrip("&") not in QT_SLOTS:
            shown = slot if len(slot) <= 40 else slot[:37] + "..."
            findings.append(f"{path}:{line_of(code, match.start())}: {shown} connected plainly: "
                            f"use ConnectGuarded ({GUARD_HEADER}); only Qt's own slots such "
                            f"as QDialog::reject stay plain")


def check_includes(root, path, text, qt_headers, findings, edges):
    folder, own = layer(path), path.startswith(("common/", "viewer/", "expander/"))
    if own and folder not in FLOORS:
        findings.append(f"{path}:1: folder {folder} has no floor: give it one in FLOORS")
        own = False
    for match in INCLUDE.finditer(text):
        kind, name = match.groups()
        where = f"{path}:{line_of(text, match.start())}"
        if kind == "<":
            module = qt_module(name, qt_headers)
            if folder in WINDOW_FREE and module in WINDOW_MODULES:
                findings.append(f"{where}: <{name}> is {module}, and {folder} is window-free")
        elif "/" not in name:
            generated = name.endswith(".moc") or name in FLAT_ALLOWED.get(os.path.dirname(path), ())
            if not generated:
                findings.append(f'{where}: "{name}" is a flat name: write it from the top of the '
                                f'tree ("folder/.../{name}")')
        elif not os.path.isfile(os.path.join(root, name)):
            findings.append(f'{where}: "{name}" names no file from the top of the tree')
        else:
            if own and layer(name) not in reach(folder):
                findings.append(f'{where}: "{name}" is out of reach of {folder}, which may include '
                                f'only {", ".join(sorted(reach(folder) - {folder}))}')
            source, target = os.path.splitext(path)[0], os.path.splitext(name)[0]
            if source != target:
                edges.setdefault(source, {}).setdefault(target, where)


def circles(edges):
    """One shortest circle through each group of files that include each other."""
    found, done = [], set()
    for start in sorted(edges):
        if start in done:
            continue
        paths, queue = {start: [start]}, [start]
        while queue:
            node = queue.pop(0)
            for target in sorted(edges.get(node, {})):
                if target == start:
                    circle = paths[node] + [start]
                    found.append(circle)
                    done.update(circle)
                    queue = []
                    break
                if target not in paths:
                    paths[target] = paths[node] + [target]
                    queue.append(target)
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    qt_headers = sys.argv[2] if len(sys.argv) > 2 else next(
        iter(glob.glob("/usr/include/*/qt6") + glob.glob("/usr/include/qt6")), None)
    findings, edges = [], {}
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if file.endswith((".h", ".cpp", ".c")):
                    path = os.path.relpath(os.path.join(folder, file), root)
                    with open(os.path.join(root, path), encoding="utf-8") as source:
                        text = source.read()
                    check_connects(path, text, findings)
                    check_includes(root, path, text, qt_headers, findings, edges)
    for circle in circles(edges):
        steps = ", ".join(edges[a][b] for a, b in zip(circle, circle[1:]))
        findings.append(f"{edges[circle[0]][circle[1]]}: include circle "
                        f"{' -> '.join(circle)} ({steps})")
    for finding in sorted(findings):
        print(finding)
    print(f"{len(findings)} breach(es) of the source rules" if findings else "source rules hold")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
