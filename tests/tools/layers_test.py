#!/usr/bin/env python3
"""The layer check on a small tree of its own: two libraries, one linking the other."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

LAYERS = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "layers.py")


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


class LayerCheck(unittest.TestCase):
    """lower/ holds lib_lower; upper/ holds lib_upper, which links lib_lower (or not)."""

    def run_check(self, upper_links_lower, files, listed_headers=()):
        with tempfile.TemporaryDirectory() as root:
            source, build = os.path.join(root, "src"), os.path.join(root, "build")
            for path, text in files.items():
                write(os.path.join(source, path), text)
            targets = {
                "lower": ("lib_lower", "lower", ["lower/lower.cpp", *listed_headers], []),
                "upper": ("lib_upper", "upper", ["upper/upper.cpp"], ["lower"] if upper_links_lower else []),
            }
            reply = os.path.join(build, ".cmake", "api", "v1", "reply")
            entries = []
            for key, (name, folder, sources, links) in targets.items():
                write(os.path.join(reply, f"target-{key}.json"), json.dumps({
                    "id": key, "name": name, "type": "STATIC_LIBRARY", "paths": {"source": folder},
                    "sources": [{"path": p} for p in sources],
                    "dependencies": [{"id": x} for x in links]}))
                entries.append({"id": key, "name": name, "jsonFile": f"target-{key}.json"})
            write(os.path.join(reply, "codemodel-v2-test.json"),
                  json.dumps({"configurations": [{"targets": entries}]}))
            result = subprocess.run([sys.executable, LAYERS, "check", build, source],
                                    capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_cases(self):
        cases = [
            # (what, upper links lower, files, listed headers, fails, reported)
            ("an include of a linked library passes", True,
             {"lower/lower.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '#include "lower/lower.h"\n'},
             (), False, ""),
            ("an include of a library that is not linked fails", False,
             {"lower/lower.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '#include "lower/lower.h"\n'},
             (), True, "upper/upper.cpp:1: lower/lower.h"),
            ("a header-only record belongs to its folder's library", False,
             {"lower/record.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '  #  include "lower/record.h"\n'},
             (), True, "lib_upper includes headers of lib_lower"),
            ("a header in a folder without sources belongs to its parent's library", False,
             {"lower/deep/record.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '#include "lower/deep/record.h"\n'},
             (), True, "lower/deep/record.h"),
            ("a header included through another header of the target is checked too", False,
             {"lower/lower.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '#include "upper/upper.h"\n',
              "upper/upper.h": '#include "lower/lower.h"\n'},
             (), True, "upper/upper.h:1: lower/lower.h"),
            ("a header listed by a library belongs to it wherever it lies", False,
             {"upper/shared.h": "", "lower/lower.cpp": "", "upper/upper.cpp": '#include "upper/shared.h"\n'},
             ("upper/shared.h",), True, "upper/upper.cpp:1: upper/shared.h"),
            ("system headers and headers outside the tree are not checked", False,
             {"lower/lower.cpp": "", "upper/upper.cpp": '#include <vector>\n#include "absent/absent.h"\n'},
             (), False, ""),
        ]
        for what, linked, files, listed, fails, reported in cases:
            with self.subTest(what):
                code, output = self.run_check(linked, files, listed)
                self.assertEqual(code != 0, fails, output)
                self.assertIn(reported, output)


if __name__ == "__main__":
    unittest.main()
