#!/usr/bin/env python3
"""The layer checks on small trees of their own: two libraries, the upper one linking the
lower one or not, a layer document and a readme."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

LAYERS = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "layers.py")
sys.path.insert(0, os.path.dirname(LAYERS))
import layers  # noqa: E402

LAYER_TABLE = """# Architecture

## Layers, from the bottom

| layer | libraries | folders | what it holds |
|---|---|---|---|
{rows}

## Next
"""

README = """# Readme

The folders, from the bottom up:

{items}

Next paragraph, naming `elsewhere/`.
"""


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def write_graph(build, upper_links_lower, listed_headers=(), names=("lib_lower", "lib_upper"), folders=None):
    """The reply of CMake's file API for orsk/lower (lib_lower) and orsk/upper (lib_upper)."""
    lower_folder, upper_folder = folders or ("orsk/lower", "orsk/upper")
    targets = {
        "lower": (names[0], lower_folder, ["orsk/lower/lower.cpp", *listed_headers], []),
        "upper": (names[1], upper_folder, ["orsk/upper/upper.cpp"], ["lower"] if upper_links_lower else []),
    }
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    entries = []
    for key, (name, folder, sources, links) in targets.items():
        write(os.path.join(reply, f"target-{key}.json"), json.dumps({
            "id": key, "name": name, "type": "STATIC_LIBRARY", "paths": {"source": folder},
            "sources": [{"path": p} for p in sources],
            "dependencies": [{"id": x} for x in links]}))
        entries.append({"id": key, "name": name, "jsonFile": f"target-{key}.json"})
    write(os.path.join(reply, "codemodel-v2-test.json"), json.dumps({"configurations": [{"targets": entries}]}))
    write(os.path.join(reply, "index-test.json"),
          json.dumps({"reply": {"codemodel-v2": {"jsonFile": "codemodel-v2-test.json"}}}))


def run_layers(*arguments):
    result = subprocess.run([sys.executable, LAYERS, *arguments], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class IncludeCheck(unittest.TestCase):
    """layers.py check: no file reaches a header of a library its target does not link."""

    def run_check(self, upper_links_lower, files, listed_headers=()):
        with tempfile.TemporaryDirectory() as root:
            source, build = os.path.join(root, "src"), os.path.join(root, "build")
            for path, text in files.items():
                write(os.path.join(source, path), text)
            write_graph(build, upper_links_lower, listed_headers)
            return run_layers("check", build, source)

    def test_cases(self):
        lower = {"orsk/lower/lower.h": "", "orsk/lower/lower.cpp": ""}
        cases = [
            # (what, upper links lower, files, listed headers, fails, reported)
            ("an include of a linked library passes", True,
             {**lower, "orsk/upper/upper.cpp": '#include "orsk/lower/lower.h"\n'},
             (), False, ""),
            ("an include of a library that is not linked fails", False,
             {**lower, "orsk/upper/upper.cpp": '#include "orsk/lower/lower.h"\n'},
             (), True, "orsk/upper/upper.cpp:1: orsk/lower/lower.h"),
            ("a header-only record belongs to its folder's library", False,
             {**lower, "orsk/lower/record.h": "", "orsk/upper/upper.cpp": '  #  include "orsk/lower/record.h"\n'},
             (), True, "lib_upper includes headers of lib_lower"),
            ("a header in a folder without sources belongs to its parent's library", False,
             {**lower, "orsk/lower/deep/record.h": "", "orsk/upper/upper.cpp": '#include "orsk/lower/deep/record.h"\n'},
             (), True, "orsk/lower/deep/record.h"),
            ("a header included through another header of the target is checked too", False,
             {**lower, "orsk/upper/upper.cpp": '#include "orsk/upper/upper.h"\n',
              "orsk/upper/upper.h": '#include "orsk/lower/lower.h"\n'},
             (), True, "orsk/upper/upper.h:1: orsk/lower/lower.h"),
            ("a header of the lower layer that no source includes cannot reach the upper one", True,
             {**lower, "orsk/lower/icommand.h": '#include "orsk/upper/view.h"\n',
              "orsk/upper/view.h": "", "orsk/upper/upper.cpp": ""},
             (), True, "lib_lower includes headers of lib_upper, which it does not link:\n"
                       "    orsk/lower/icommand.h:1: orsk/upper/view.h"),
            ("a header listed by a library belongs to it wherever it lies", False,
             {**lower, "orsk/upper/shared.h": "", "orsk/upper/upper.cpp": '#include "orsk/upper/shared.h"\n'},
             ("orsk/upper/shared.h",), True, "orsk/upper/upper.cpp:1: orsk/upper/shared.h"),
            ("an internal header of a linked library fails in another library", True,
             {**lower, "orsk/lower/internal/detail.h": "",
              "orsk/upper/upper.cpp": '#include "orsk/lower/internal/detail.h"\n'},
             (), True, "lib_upper includes internal headers of lib_lower"),
            ("an internal header serves its own library", True,
             {**lower, "orsk/lower/internal/detail.h": "",
              "orsk/lower/lower.cpp": '#include "orsk/lower/internal/detail.h"\n', "orsk/upper/upper.cpp": ""},
             (), False, ""),
            ("a header of the tree named in angle brackets is checked too", False,
             {**lower, "orsk/upper/upper.cpp": '#include <orsk/lower/lower.h>\n'},
             (), True, "orsk/upper/upper.cpp:1: orsk/lower/lower.h"),
            ("system headers and headers outside the tree are not checked", False,
             {**lower, "orsk/upper/upper.cpp": '#include <vector>\n#include "absent/absent.h"\n'},
             (), False, ""),
        ]
        for what, linked, files, listed, fails, reported in cases:
            with self.subTest(what):
                code, output = self.run_check(linked, files, listed)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)


class Circles(unittest.TestCase):
    """layers.py circles: no files of the program include or call each other in a circle."""

    def run_circles(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                write(os.path.join(root, path), text)
            problems = layers.circle_problems(root)
            return (1 if problems else 0), "\n".join(problems)

    def test_cases(self):
        # A pane whose helper includes the pane's header, as a part that knows its whole host.
        pane = {"orsk/view/pane.h": "",
                "orsk/view/pane.cpp": '#include "orsk/view/pane.h"\n#include "orsk/view/helper.h"\n',
                "orsk/view/helper.h": "", "orsk/view/helper.cpp": '#include "orsk/view/helper.h"\n'}
        host = {"orsk/view/ihost.h": "", "orsk/view/helper.cpp": '#include "orsk/view/ihost.h"\n'}
        cases = [
            # (what, files, fails, reported)
            ("a helper that reaches its host through a narrow interface passes", {**pane, **host}, False, ""),
            ("a helper's source that includes its host's header fails",
             {**pane, "orsk/view/helper.cpp": '#include "orsk/view/pane.h"\n'}, True,
             "these files include or call each other in a circle"),
            ("the report names the includes that close the circle",
             {**pane, "orsk/view/helper.cpp": '#include "orsk/view/helper.h"\n#include "orsk/view/pane.h"\n'},
             True, "    orsk/view/helper.cpp:2: orsk/view/pane.h\n    orsk/view/pane.cpp:2: orsk/view/helper.h"),
            ("headers that include each other fail",
             {"orsk/a/one.h": '#include "orsk/a/two.h"\n', "orsk/a/two.h": '#include "orsk/a/one.h"\n'}, True,
             "orsk/a/two.h:1: orsk/a/one.h"),
            ("a circle of three across folders fails",
             {"orsk/a/one.h": '#include "orsk/b/two.h"\n', "orsk/b/two.h": "",
              "orsk/b/two.cpp": '#include "orsk/c/three.h"\n', "orsk/c/three.h": "",
              "orsk/c/three.cpp": '#include <orsk/a/one.h>\n'}, True,
             "orsk/c/three.cpp:1: orsk/a/one.h"),
            ("includes relative to the including file are followed",
             {**pane, "orsk/view/helper.cpp": '#include "pane.h"\n'}, True,
             "orsk/view/helper.cpp:1: orsk/view/pane.h"),
            ("a chain without a way back passes",
             {"orsk/a/one.cpp": '#include "orsk/a/two.h"\n', "orsk/a/two.cpp": '#include "orsk/a/three.h"\n',
              "orsk/a/two.h": "", "orsk/a/three.h": ""}, False, ""),
            ("files outside the program's folders are not read",
             {**pane, "tests/view/helper.cpp": '#include "orsk/view/pane.h"\n', "tests/view/helper.h": "",
              "orsk/view/pane.cpp": '#include "tests/view/helper.h"\n'}, False, ""),
        ]
        for what, files, fails, reported in cases:
            with self.subTest(what):
                code, output = self.run_circles(files)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)


class LayerRows(unittest.TestCase):
    """layers.py rows: the document's layer table follows the links, from the bottom."""

    LOWER = "| base | `lib_lower` | `orsk/lower/` | below |"
    UPPER = "| top | `lib_upper` | `orsk/upper/` | above |"

    def run_rows(self, rows, upper_links_lower=True, document=None):
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            write_graph(build, upper_links_lower)
            path = os.path.join(root, "architecture.md")
            write(path, document if document is not None else LAYER_TABLE.format(rows="\n".join(rows)))
            return run_layers("rows", build, path)

    def test_cases(self):
        cases = [
            # (what, rows, fails, reported)
            ("rows in the order of the links pass", [self.LOWER, self.UPPER], False, ""),
            ("a row listed before a row it links fails", [self.UPPER, self.LOWER], True,
             '`lib_upper` (row "top") links `lib_lower`, whose row "base" is listed after it'),
            ("a stale row naming a library the build lacks fails",
             [self.LOWER, self.UPPER, "| gone | `lib_gone` | `orsk/gone/` | was |"], True,
             'the row "gone" names `lib_gone`, which the build does not have'),
            ("a library in no row fails", [self.LOWER], True, "`lib_upper` is in no row"),
            ("a library in two rows fails", [self.LOWER, self.UPPER, "| again | `lib_lower` | `orsk/lower/` | |"],
             True, '`lib_lower` is in the rows "base" and "again"'),
            ("a row naming a folder none of its libraries is in fails",
             [self.LOWER, "| top | `lib_upper` | `orsk/upper/`, `orsk/lower/` | above |"], True,
             'the row "top" names the folder `orsk/lower/`, where none of its libraries is'),
            ("a row leaving out a folder of its libraries fails",
             [self.LOWER, "| top | `lib_upper` | | above |"], True,
             'the row "top" leaves out the folder `orsk/upper/` of its libraries'),
        ]
        for what, rows, fails, reported in cases:
            with self.subTest(what):
                code, output = self.run_rows(rows)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)

    def test_a_document_without_the_table_fails_saying_so(self):
        code, output = self.run_rows([], document="# Architecture\n\nNo layers here.\n")
        self.assertNotEqual(code, 0)
        self.assertIn('no table under "## Layers, from the bottom"', output)


class LibraryNames(unittest.TestCase):
    """layers.py names: a library of the program is named after the folder that defines it."""

    def test_cases(self):
        cases = [
            # (what, names, folders, fails, reported)
            ("libraries named after their folders pass", ("orsk_lower", "orsk_upper"), [], False, ""),
            ("a library named after a folder that is gone fails", ("orsk_lower", "orsk_filemanager_upper"), None,
             True, "the library `orsk_filemanager_upper` of `orsk/upper/` is not named after its folder: "
                   "call it `orsk_upper`"),
            ("the program's and the virtual instrument's folders read sorvel",
             ("sorvel_app", "sorvel_sim_demo"), ("src", "sim/demo"), False, ""),
            ("outside the program's folders any name passes", ("testsupport", "orsk_upper"),
             ("tests/support", "orsk/upper"), False, ""),
        ]
        for what, names, folders, fails, reported in cases:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as root:
                    write_graph(root, True, names=names, folders=folders)
                    code, output = run_layers("names", root)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)


class Namespaces(unittest.TestCase):
    """layers.py namespaces: a library defines things only in the namespace named after its
    folder, in one inside it, or in the one a folder above it names."""

    LOWER = {"orsk/lower/lower.h": "namespace Orsk::Lower {\nclass CLower {};\n}\n", "orsk/lower/lower.cpp": ""}

    def problems(self, files, exceptions=()):
        with tempfile.TemporaryDirectory() as root:
            source, build = os.path.join(root, "src"), os.path.join(root, "build")
            for path, text in {**self.LOWER, **files}.items():
                write(os.path.join(source, path), text)
            write_graph(build, True)
            return "\n".join(layers.namespace_problems(layers.TargetGraph(build), source, list(exceptions)))

    def test_cases(self):
        upper = "orsk/upper/upper.cpp"
        cases = [
            # (what, text of orsk/upper/upper.cpp or the files, reported, or "" when it passes)
            ("the folder's own namespace passes", "namespace Orsk::Upper {\nvoid Run() {}\n}\n", ""),
            ("the name compares in any case", "namespace orsk::UPPER {\nint g_count;\n}\n", ""),
            ("an inner namespace and an anonymous one inside it pass",
             "namespace Orsk::Upper::Detail {\nnamespace {\nint Twice(int x) { return 2 * x; }\n}\n}\n", ""),
            ("nested namespace blocks read as one name",
             "namespace Orsk {\nnamespace Upper {\nclass CUpper {};\n}\n}\n", ""),
            ("forward declarations and using-declarations of another library's names pass",
             "namespace Orsk::Lower {\nclass CLower;\nstruct SRecord;\nenum class EKind : int;\n"
             "template <typename T>\nclass CBox;\n}\nnamespace Orsk::Upper {\nusing Lower::CLower;\n}\n", ""),
            ("a file-private namespace at the top and the program's entry pass",
             "namespace {\nint Twice(int x) { return 2 * x; }\n}\nint main(int argc, char** argv)\n{\n}\n", ""),
            ("namespaces in comments and strings are not read",
             '// namespace Orsk::Other { int x; }\nnamespace Orsk::Upper {\n'
             'const char* kText = "namespace Orsk::Other { int y; }";\n/* namespace Gone {\nint z; } */\n}\n', ""),
            ("a namespace of another name fails, with the line of its first definition",
             "namespace Orsk::Upper {\nclass CUpper;\n}\nnamespace Orsk::FileManager::Upper {\n\nclass CUpper {};\n}\n",
             "`orsk/upper/` defines things outside its own namespace (its folder's name, in any case, without "
             "\"::\" and \"_\"), one inside it, or one a folder above it names:\n    orsk/upper/upper.cpp:6: Orsk::FileManager::Upper"),
            ("a namespace that only starts with the folder's name fails",
             "namespace Orsk::UpperView {\nclass CView {};\n}\n", "orsk/upper/upper.cpp:2: Orsk::UpperView"),
            ("defining a function of another library's namespace fails",
             "namespace Orsk::Lower {\nvoid CLower::Run() {}\n}\n", "orsk/upper/upper.cpp:2: Orsk::Lower"),
            ("an alias and a declaration define names too",
             "namespace Orsk::Lower {\nusing TList = int;\nint Count();\n}\n", "orsk/upper/upper.cpp:2: Orsk::Lower"),
            ("the global namespace is no library's",
             "class CUpper {\n};\n", "orsk/upper/upper.cpp:1: the global namespace"),
            ("a header of the library is read as well as its sources",
             {upper: "", "orsk/upper/upper.h": "namespace Orsk::Widget { class CUpperWidget {}; }\n"},
             "orsk/upper/upper.h:1: Orsk::Widget"),
        ]
        for what, text, reported in cases:
            with self.subTest(what):
                output = self.problems(text if isinstance(text, dict) else {upper: text})
                if reported:
                    self.assertIn(reported, output)
                else:
                    self.assertEqual(output, "")

    def test_the_exceptions_hold_only_folders_still_named_otherwise(self):
        other = {"orsk/upper/upper.cpp": "namespace Orsk::Other {\nclass CUpper {};\n}\n"}
        own = {"orsk/upper/upper.cpp": "namespace Orsk::Upper {\nclass CUpper {};\n}\n"}
        cases = [
            # (what, files, exceptions, reported, or "" when it passes)
            ("a folder on the list may still define elsewhere", other, ["orsk/upper"], ""),
            ("a folder on the list that keeps to its own namespace by now fails", own, ["orsk/upper"],
             "`orsk/upper/` defines things only in its own namespace by now: take it out of NAMESPACE_EXCEPTIONS"),
            ("the list excuses only the folders it names", other, ["orsk/lower"], "orsk/upper/upper.cpp:2: Orsk::Other"),
        ]
        for what, files, exceptions, reported in cases:
            with self.subTest(what):
                output = self.problems(files, exceptions)
                if reported:
                    self.assertIn(reported, output)
                else:
                    self.assertEqual(output, "")

    def test_a_folder_reads_as_its_namespace(self):
        cases = [
            # (folder, namespace of its own, a namespace that is not)
            ("orsk/filelist", "Orsk::FileList", "Orsk::FileManager::View"),
            ("orsk/codec", "Orsk::Codec::UD1", "Orsk::Util"),
            ("orsk/codec", "Orsk", "Orsk::CodecUtil"),
            ("src", "Sorvel", "Settings"),
            ("src/commandline", "Sorvel::CommandLine", "Sorvel::Session"),
            ("sim/demo", "Sim", "Sim::Other"),
            ("programconverter/converter", "programConverter::Converter", "programConverter::Report"),
            ("orsk/file_view", "Orsk::FileView", "Orsk::File"),
            ("orsk/filemanager/view/rename", "Orsk::FileManager::View", "Orsk::FileManager::Util"),
            ("orsk/filemanager/view/rename", "Orsk::FileManager", "Orsk::FileManager::Usage"),
            ("orsk/filemanager/view/rename", "Orsk::FileManager::View::Rename::Detail", "Orsk::FileManager::View::Usage"),
        ]
        for folder, own, other in cases:
            with self.subTest(folder):
                self.assertTrue(layers.is_own_namespace(own, folder))
                self.assertFalse(layers.is_own_namespace(other, folder))

    def test_the_command_reports_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            source, build = os.path.join(root, "src"), os.path.join(root, "build")
            for path, text in {**self.LOWER, "orsk/upper/upper.cpp": "namespace Orsk::Other {\nint g_x;\n}\n"}.items():
                write(os.path.join(source, path), text)
            write_graph(build, True)
            code, output = run_layers("namespaces", build, source)
        self.assertNotEqual(code, 0)
        self.assertIn("orsk/upper/upper.cpp:2: Orsk::Other", output)


class FolderMap(unittest.TestCase):
    """layers.py folders: the readme's list of folders is the tree's."""

    def run_folders(self, folders, items):
        with tempfile.TemporaryDirectory() as root:
            for folder in folders:
                write(os.path.join(root, "tree", folder, "file"))
            write(os.path.join(root, "tree", "top.txt"))
            readme = os.path.join(root, "README.md")
            write(readme, README.format(items="\n".join(items)))
            return run_layers("folders", os.path.join(root, "tree"), readme)

    def test_cases(self):
        tree = ["orsk", "tests", ".hidden", "build"]
        cases = [
            # (what, items, fails, reported)
            ("a map of every folder passes", ["- `orsk/`: the libraries;", "- `tests/` (tests)."], False, ""),
            ("a folder the map leaves out fails", ["- `orsk/`: the libraries."], True,
             "the folder map leaves out `tests/`"),
            ("a folder the tree no longer has fails",
             ["- `orsk/`: the libraries;", "- `tests/`, `gone/`."], True,
             "the folder map names `gone/`, which the tree does not have"),
        ]
        for what, items, fails, reported in cases:
            with self.subTest(what):
                code, output = self.run_folders(tree, items)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)


if __name__ == "__main__":
    unittest.main()
