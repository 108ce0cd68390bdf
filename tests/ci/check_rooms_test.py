#!/usr/bin/env python3
"""The rooms' check (.ci/check_rooms.py) on a copy of the tree: it passes on
the tree as it is, and each reach past the map, each link that differs from
a row, and each slip in the picture makes it fail and name the place.

Usage: check_rooms_test.py SOURCE_ROOT
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
CHECK = ROOT / ".ci" / "check_rooms.py"


def edit(path, old, new):
    """Replaces the one line `old` (a regular expression) of a file."""
    def apply(tree):
        target = tree / path
        text, count = re.subn(old, new, target.read_text(encoding="utf-8"), count=1,
                              flags=re.M)
        if count != 1:
            raise AssertionError(f"{path}: no line matches {old!r}")
        target.write_text(text, encoding="utf-8")
    return apply


def add_file(path, text):
    def apply(tree):
        (tree / path).parent.mkdir(parents=True, exist_ok=True)
        (tree / path).write_text(text, encoding="utf-8")
    return apply


# Each fault, and what the check must say of it.
CASES = [
    ("a room includes a room its row does not list",
     edit("src/printer/printer_file.cpp", r"^(#include \"printer/printer_file.hpp\")$",
          r'\1\n#include "terminal/keyboard.hpp"'),
     "src/printer/printer_file.cpp:2: includes terminal, which the row of src/printer/"),
    ("a header includes a library its row does not list",
     edit("src/report/fields.hpp", r"^#pragma once$", "#pragma once\n#include <cairo.h>"),
     "includes cairo, which the row of src/report/ does not list"),
    ("a row lists a room no source includes",
     edit("README.md", r"^(\| `src/dish/` \|.*\|) text \|$", r"\1 text, failure |"),
     "the row of src/dish/ lists failure, which no source of it includes"),
    ("a row names what is neither a room nor a library",
     edit("README.md", r"^(\| `src/dish/` \|.*\|) text \|$", r"\1 text, cmath |"),
     "lists 'cmath', which is neither a room nor a known library"),
    ("a room links a room its row does not list",
     edit("src/CMakeLists.txt", r"^vorn_room\(engine PUBLIC vorn_failure\)$",
          "vorn_room(engine PUBLIC vorn_failure PRIVATE vorn_process)"),
     "src/engine/ links process, which its row does not list"),
    ("a room does not link a room it includes",
     edit("src/CMakeLists.txt", r"^vorn_room\(engine PUBLIC vorn_failure\)$",
          "vorn_room(engine)"),
     "src/engine/ does not link failure, which its row lists"),
    ("PUBLIC where only the .cpp files include the room",
     edit("src/CMakeLists.txt", r"^vorn_room\(sun PRIVATE PkgConfig::ERFA\)$",
          "vorn_room(sun PUBLIC PkgConfig::ERFA)"),
     "src/sun/ links ERFA PUBLIC, but only its .cpp files include it: PRIVATE"),
    ("PRIVATE where the headers include the room",
     edit("src/CMakeLists.txt", r"^vorn_room\(engine PUBLIC vorn_failure\)$",
          "vorn_room(engine PRIVATE vorn_failure)"),
     "src/engine/ links failure PRIVATE, but its headers include it: PUBLIC"),
    ("the program links a room its row does not list",
     edit("CMakeLists.txt", r"^target_link_libraries\(vorn PRIVATE (.*)\)$",
          r"target_link_libraries(vorn PRIVATE \1 vorn_chart)"),
     "src/main.cpp links chart, which its row does not list"),
    ("the chart module's entry links a room its row does not list",
     edit("CMakeLists.txt", r"^(\s*)target_link_libraries\(vorn_chart_module PRIVATE vorn_chart\)$",
          r"\1target_link_libraries(vorn_chart_module PRIVATE vorn_chart vorn_text)"),
     "src/chart_module.cpp links text, which its row does not list"),
    ("a new room without a row",
     add_file("src/newroom/thing.hpp", "#pragma once\n"),
     "no row for src/newroom/ in the Layout table"),
    ("the picture shows a room twice",
     edit("doc/architecture.md", r"^    table$", "    table  model"),
     "the picture shows model twice"),
    ("the picture shows what is no room",
     edit("doc/architecture.md", r"^    process$", "    process  kernel"),
     "the picture shows 'kernel', which is no room"),
    ("the picture puts a room above one that uses it",
     [edit("doc/architecture.md", r"^    text      failure  signals$", "    text      failure"),
      edit("doc/architecture.md", r"^    run\b.*$", "\\g<0>\n    signals")],
     "puts signals on or above the row of terminal, which uses it"),
]


class CheckRoomsTest(unittest.TestCase):
    def check(self, faults=None):
        """The check's status and words on a copy of the tree with `faults` made."""
        with tempfile.TemporaryDirectory() as work:
            tree = pathlib.Path(work)
            for name in ("README.md", "CMakeLists.txt"):
                shutil.copy(ROOT / name, tree / name)
            shutil.copytree(ROOT / "src", tree / "src")
            (tree / "doc").mkdir()
            shutil.copy(ROOT / "doc" / "architecture.md", tree / "doc" / "architecture.md")
            for fault in faults if isinstance(faults, list) else [faults] if faults else []:
                fault(tree)
            result = subprocess.run([sys.executable, str(CHECK), str(tree)],
                                    capture_output=True, text=True, check=False)
            return result.returncode, result.stdout

    def test_the_tree_keeps_to_its_map(self):
        self.assertEqual(self.check(), (0, ""))

    def test_each_fault_fails_and_is_named(self):
        for name, faults, said in CASES:
            with self.subTest(name):
                status, words = self.check(faults)
                self.assertEqual(status, 1, words)
                self.assertIn(said, words)


if __name__ == "__main__":
    unittest.main()
