#!/usr/bin/env python3
"""The function size check on small trees of its own: one function of a given length in a
given file, with or without an exception naming it."""
import importlib.util
import os
import tempfile
import unittest

SPEC = importlib.util.spec_from_file_location(
    "sizes", os.path.join(os.path.dirname(__file__), "..", "..", "tools", "sizes.py"))
sizes = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(sizes)


def function_of(lines, name="Run"):
    """A C++ function spanning exactly lines lines, its signature and braces included."""
    body = ["    ++x;"] * (lines - 4)
    return "\n".join([f"int {name}(int x)", "{", *body, "    return x;", "}"]) + "\n"


class SizesCheck(unittest.TestCase):
    def check(self, path, lines, exceptions=()):
        with tempfile.TemporaryDirectory() as source:
            os.makedirs(os.path.join(source, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(source, path), "w") as out:
                out.write(function_of(lines))
            return sizes.check(source, list(exceptions))

    def test_functions_at_and_over_the_limit(self):
        cases = [
            ("orsk/lib/a.cpp", 60, True),
            ("orsk/lib/a.cpp", 61, False),
            ("tavik/lib/a.h", 61, False),
            ("sim/a.cpp", 61, False),
            ("src/a.cpp", 61, False),
            # Tests, tools and benchmarks are not product code.
            ("tests/lib/a_test.cpp", 200, True),
        ]
        for path, lines, passes in cases:
            with self.subTest(path=path, lines=lines):
                report, passed = self.check(path, lines)
                self.assertEqual(passed, passes, report)
                if not passes:
                    self.assertEqual(report, [f"{path}: Run has {lines} lines, more than 60: split it into steps"])

    def test_an_exception_lets_its_function_pass_and_is_named_once_short(self):
        excused = [("orsk/lib/a.cpp", "Run", "why")]
        report, passed = self.check("orsk/lib/a.cpp", 90, excused)
        self.assertTrue(passed, report)
        self.assertEqual(report, [])
        report, passed = self.check("orsk/lib/a.cpp", 20, excused)
        self.assertTrue(passed)
        self.assertEqual(report, ["orsk/lib/a.cpp: Run is no longer over 60 lines: "
                                  "take it out of the exceptions in tools/sizes.py"])

    def test_an_exception_covers_only_its_own_file(self):
        report, passed = self.check("orsk/other/a.cpp", 90, [("orsk/lib/a.cpp", "Run", "why")])
        self.assertFalse(passed, report)


if __name__ == "__main__":
    unittest.main()
