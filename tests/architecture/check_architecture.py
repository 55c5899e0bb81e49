#!/usr/bin/env python3
"""Checks that the source tree keeps its shape.

Dependencies point one way: engine -> nend (the native-ad kit) -> Classes (the game) -> host
(desktop and Android). Test-only code (tests/) is included by nothing outside tests/. Inside
the game, no two file pairs (X.h and X.cpp count as one unit) include each other, directly or
through a chain. The engine names no product: not its name, its design size or its resource
variable. Only the Android host sees JNI, and the game sees the platform only through the
engine.

Usage: check_architecture.py [SOURCE_ROOT]   (exit 1 and one line per problem when it fails)
"""
import pathlib
import re
import sys

# Top-level layers, lowest first; a layer may include its own headers and those of lower ones.
LAYERS = ["engine", "nend", "Classes", "host"]
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
# What the engine must never spell: the product's name, its 640 x 1136 design size, its
# resource variable.
PRODUCT_WORDS = re.compile(r"talk_?mystery|TM_RESOURCES|\b640\b|\b1136\b", re.IGNORECASE)
# Headers only a host may include.
PLATFORM_HEADERS = re.compile(r"^(jni\.h|SDL[^/]*\.h|SDL2/.*)$")


def source_files(root, top):
    base = root / top
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def include_roots(root):
    """Folders the build puts on the include path, with the layer each belongs to."""
    roots = [(root / "engine" / "include", "engine"), (root / "engine" / "src", "engine"),
             (root / "engine" / "testing" / "include", "engine"),
             (root / "nend" / "include", "nend"), (root / "nend" / "src", "nend"),
             (root / "Classes", "Classes")]
    host = root / "host"
    if host.is_dir():
        roots += [(d, "host") for d in sorted(host.iterdir()) if d.is_dir()]
    tests = root / "tests"
    if tests.is_dir():
        roots += [(d, "tests") for d in sorted(tests.rglob("*")) if d.is_dir()]
    return roots


def layer_of(root, path):
    rel = path.relative_to(root)
    return rel.parts[0]


def resolve(root, roots, including, name):
    """The file a quoted include names (its own folder first, then the include path), or None."""
    candidate = including.parent / name
    if candidate.is_file():
        return candidate.resolve()
    for folder, _ in roots:
        candidate = folder / name
        if candidate.is_file():
            return candidate.resolve()
    return None


def unit_of(path):
    return path.with_suffix("")


def find_cycles(edges):
    """Strongly connected components with more than one unit (Tarjan), each sorted."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return result


def check(root):
    root = pathlib.Path(root).resolve()
    roots = include_roots(root)
    problems = []
    game_edges = {}
    for top in LAYERS:
        allowed = set(LAYERS[: LAYERS.index(top) + 1])
        for path in source_files(root, top):
            text = path.read_text(encoding="utf-8", errors="replace")
            rel = path.relative_to(root)
            if top == "engine":
                for number, line in enumerate(text.splitlines(), 1):
                    if PRODUCT_WORDS.search(line):
                        problems.append(f"{rel}:{number}: the engine names the product: {line.strip()}")
            for match in INCLUDE.finditer(text):
                kind, name = match.groups()
                number = text.count("\n", 0, match.start()) + 1
                if kind == "<":
                    if PLATFORM_HEADERS.match(name) and top == "Classes":
                        problems.append(f"{rel}:{number}: the game includes the platform header <{name}>")
                    if name == "jni.h" and not str(rel).startswith("host/android/"):
                        problems.append(f"{rel}:{number}: only the Android host includes <jni.h>")
                    continue
                target = resolve(root, roots, path, name)
                if target is None:
                    continue
                target_layer = layer_of(root, target)
                if target_layer not in allowed:
                    problems.append(f"{rel}:{number}: {top}/ includes \"{name}\" from {target_layer}/")
                    continue
                if top == "Classes" and target_layer == "Classes":
                    source_unit, target_unit = unit_of(path), unit_of(target)
                    if source_unit != target_unit:
                        game_edges.setdefault(source_unit, set()).add(target_unit)
    for cycle in find_cycles(game_edges):
        names = ", ".join(str(unit.relative_to(root)) for unit in cycle)
        problems.append(f"include cycle between {names}")
    for cmake in (root / "engine").rglob("CMakeLists.txt") if (root / "engine").is_dir() else []:
        for number, line in enumerate(cmake.read_text(encoding="utf-8").splitlines(), 1):
            if PRODUCT_WORDS.search(line):
                problems.append(f"{cmake.relative_to(root)}:{number}: the engine names the product: {line.strip()}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} architecture problem(s)")
        return 1
    print("architecture: dependencies point one way, no include cycles in the game")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
