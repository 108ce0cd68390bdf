#!/usr/bin/env python3
"""Holds the rooms to the map in README.md's Layout table.

Fails when a room's sources include a header of a room, or of a library,
that its "may use" column does not list, or when the column lists one they
do not include; when src/CMakeLists.txt links a room to anything else than
its column lists; and when a link's visibility is not what the headers ask
for: PUBLIC when the room's headers include the other room, PRIVATE when
only its .cpp files do. The same holds for each file directly in src/
(the program's entry, the chart module's) and the target built from it. And
the picture of the rooms in doc/architecture.md (its first indented block,
the top row first) must show every room once, each above every room it uses.

Usage: check_rooms.py [ROOT]  (ROOT: the source tree, by default ".")
"""
import pathlib
import re
import sys

# The libraries a room may use besides the rooms: the name in the README,
# the headers by which a source uses it, and the item that links it in CMake.
LIBRARIES = {
    "terminfo": (re.compile(r"(curses|term)\.h$"), "${TINFO_LIBRARY}"),
    "cairo": (re.compile(r"^(cairo[a-z-]*\.h|fontconfig/)"), "PkgConfig::CAIRO"),
    "ERFA": (re.compile(r"^erfam?\.h$"), "PkgConfig::ERFA"),
    "nlohmann-json": (re.compile(r"^nlohmann/"), "vorn_json"),
    "pugixml": (re.compile(r"^pugixml\.hpp$"), "pugixml::pugixml"),
    "libdl": (re.compile(r"^dlfcn\.h$"), "${CMAKE_DL_LIBS}"),
}
LINK_NAMES = {link: name for name, (_, link) in LIBRARIES.items()}
# Linked to every room and the program: the warnings and build flags.
EVERYWHERE = {"vorn_options"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_map(readme, rooms, problems):
    """The "may use" column of each row of the Layout table, by room."""
    rows = {}
    row = re.compile(r"^\|\s*`src/([a-z_]+/|[a-z_]+\.cpp)`\s*\|.*\|\s*([^|]*?)\s*\|\s*$")
    for line in readme.read_text(encoding="utf-8").splitlines():
        match = row.match(line)
        if not match:
            continue
        room = match.group(1).rstrip("/")
        # A remark in brackets says more of a use, and names none.
        words = [re.sub(r"\(.*?\)", "", w).strip() for w in match.group(2).split(",")]
        uses = set()
        for word in words:
            if word in rooms or word in LIBRARIES:
                uses.add(word)
            elif word != "nothing":
                problems.append(f"README.md: the row of {room} lists {word!r}, "
                                "which is neither a room nor a known library")
        rows[room] = uses
    return rows


def read_includes(sources, rooms):
    """The rooms and libraries the files include, with the first place each is seen."""
    used = {}
    for source in sources:
        lines = source.read_text(encoding="utf-8").splitlines()
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            quote, path = match.groups()
            name = None
            if quote == '"' and "/" in path and path.split("/")[0] in rooms:
                name = path.split("/")[0]
            elif quote == "<":
                name = next((n for n, (h, _) in LIBRARIES.items() if h.search(path)), None)
            if name is not None:
                used.setdefault(name, f"{source}:{number}")
    return used


def read_links(cmake_files, rooms, entries):
    """The links of each room's library and of the target built from each
    entry file: {room or entry: {name: visibility}}."""
    links = {}
    call = re.compile(r"\b(vorn_room|target_link_libraries|add_executable|add_library)"
                      r"\s*\(([^)]*)\)", re.S)
    targets = {f"vorn_{room}": room for room in rooms}
    for cmake in cmake_files:
        text = re.sub(r"#.*", "", cmake.read_text(encoding="utf-8"))
        for kind, body in call.findall(text):
            args = body.split()
            if not args:
                continue
            if kind.startswith("add_"):
                for entry in entries:
                    if f"src/{entry}" in args[1:]:
                        targets[args[0]] = entry
                continue
            if kind == "vorn_room":
                owner, items = args[0], args[1:]
            elif args[0] in targets:
                owner, items = targets[args[0]], args[1:]
            else:
                continue
            visibility = "PUBLIC"
            owner_links = links.setdefault(owner, {})
            for item in items:
                if item in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    visibility = item
                elif item not in EVERYWHERE and not item.startswith("${ARGN"):
                    # A room's headers alone (vorn_<room>_headers) count as the room.
                    name = LINK_NAMES.get(item) or re.sub(r"^vorn_(.*?)(_headers)?$", r"\1", item)
                    owner_links[name] = visibility
    return links


def check_picture(architecture, rooms, rows, problems):
    """Every room once in the picture, on a row above the rooms it uses."""
    level = {}
    lines = architecture.read_text(encoding="utf-8").splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("    ")), len(lines))
    block = []
    for line in lines[start:]:
        if not line.startswith("    "):
            break
        block.append(line.split())
    for height, names in enumerate(reversed(block)):
        for name in names:
            if name not in rooms:
                problems.append(f"{architecture}: the picture shows {name!r}, which is no room")
            elif name in level:
                problems.append(f"{architecture}: the picture shows {name} twice")
            level[name] = height
    for room in rooms:
        if room not in level:
            problems.append(f"{architecture}: the picture leaves out {room}")
            continue
        for used in sorted(rows.get(room, set()) & set(rooms)):
            if used in level and level[used] >= level[room]:
                problems.append(f"{architecture}: the picture puts {used} on or above the "
                                f"row of {room}, which uses it")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    src = root / "src"
    rooms = sorted(p.name for p in src.iterdir() if p.is_dir() and p.name != "rooms")
    problems = []
    rows = read_map(root / "README.md", rooms, problems)
    entries = sorted(p.name for p in src.glob("*.cpp"))
    links = read_links([root / "CMakeLists.txt", src / "CMakeLists.txt"], rooms, entries)

    units = {room: sorted((src / room).glob("*.[ch]pp")) for room in rooms}
    units.update({entry: [src / entry] for entry in entries})
    for room, sources in units.items():
        entry = room in entries
        label = f"src/{room}" if entry else f"src/{room}/"
        if room not in rows:
            problems.append(f"README.md: no row for {label} in the Layout table")
            continue
        used = read_includes(sources, rooms)
        used.pop(room, None)
        in_headers = read_includes([s for s in sources if s.suffix == ".hpp"], rooms)
        row = rows[room]
        for name in sorted(set(used) - row):
            problems.append(f"{used[name]}: includes {name}, which the row of {label} "
                            "does not list")
        for name in sorted(row - set(used)):
            problems.append(f"README.md: the row of {label} lists {name}, which "
                            "no source of it includes")
        linked = links.get(room, {})
        for name in sorted(set(linked) - row):
            problems.append(f"CMakeLists.txt: {label} links {name}, which its row "
                            "does not list")
        for name in sorted(row - set(linked)):
            problems.append(f"CMakeLists.txt: {label} does not link {name}, which its "
                            "row lists")
        for name in sorted(set(linked) & set(used)):
            wanted = "PUBLIC" if name in in_headers else "PRIVATE"
            if linked[name] != wanted:
                where = "its headers include it" if wanted == "PUBLIC" else \
                    "only its .cpp files include it"
                problems.append(f"CMakeLists.txt: {label} links {name} {linked[name]}, "
                                f"but {where}: {wanted}")
    check_picture(root / "doc" / "architecture.md", rooms, rows, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
