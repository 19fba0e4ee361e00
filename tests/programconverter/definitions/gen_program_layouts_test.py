#!/usr/bin/env python3
"""The layout generator refuses data files that break the layout rules.

    gen_program_layouts_test.py path/to/gen_program_layouts.py
"""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

GENERATOR = None

# Two buffers, one byte of fields each, closed by the reserved parameter.
VALID = """\
namespace tiny
definition tnyp 1 2 0
totals 2 2 4 8
buffer 0 First
buffer 1 Second
same 1 0 16
0 0 P_A          40 4 1   0  -6   6 1
0 1 XXX_Reserved 44 4 0   0   0   0 0
1 0 P_A          56 4 1   0  -6   6 1
1 1 XXX_Reserved 60 4 0   0   0   0 0
"""


def changed(old, new):
    assert old in VALID, old
    return VALID.replace(old, new)


# Each broken file and a word of the message that must name the fault.
BROKEN = [
    ("gap", changed("0 1 XXX_Reserved 44 4", "0 1 XXX_Reserved 45 3"), "gap or overlap"),
    ("overlap", changed("0 1 XXX_Reserved 44 4", "0 1 XXX_Reserved 43 5"), "gap or overlap"),
    ("first buffer not at byte 5", changed("0 0 P_A          40", "0 0 P_A          48"), "starts at bit 48"),
    ("no length byte between buffers",
     changed("1 0 P_A          56", "1 0 P_A          48").replace("1 1 XXX_Reserved 60", "1 1 XXX_Reserved 52"),
     "one length byte"),
    ("buffer ends inside a byte", changed("0 1 XXX_Reserved 44 4", "0 1 XXX_Reserved 44 3"), "inside a byte"),
    ("reserved not last",
     changed("0 0 P_A          40 4 1   0  -6   6 1\n0 1 XXX_Reserved 44 4 0   0   0   0 0\n",
             "0 1 XXX_Reserved 40 4 0   0   0   0 0\n0 0 P_A          44 4 1   0  -6   6 1\n"),
     "does not end with"),
    ("reserved with a range", changed("0 1 XXX_Reserved 44 4 0   0   0   0", "0 1 XXX_Reserved 44 4 0   0   0   1"),
     "range and default 0"),
    ("default outside the range", changed("-6   6 1\n0 1", "-6   6 7\n0 1"), "default 7"),
    ("signed range too wide", changed("0 0 P_A          40 4 1   0  -6   6", "0 0 P_A          40 4 1   0  -9   6"),
     "do not fit"),
    ("bias beyond the bits", changed("0 0 P_A          40 4 1   0", "0 0 P_A          40 4 1   9"), "do not fit"),
    ("negative stored value", changed("0 0 P_A          40 4 1", "0 0 P_A          40 4 0"), "do not fit"),
    ("value field wider than 32 bits",
     "namespace tiny\ndefinition tnyp 1 2 0\ntotals 1 2 2 10\nbuffer 0 First\n"
     "0 0 P_A 40 36 0 0 0 1 0\n0 1 XXX_Reserved 76 4 0 0 0 0 0\n", "36 bits"),
    ("totals", changed("totals 2 2 4 8", "totals 2 2 4 9"), "totals"),
    ("same layout that differs", changed("same 1 0 16", "same 1 0 8"), "shifted"),
    ("parameter twice in a buffer", changed("0 1 XXX_Reserved 44 4", "0 0 XXX_Reserved 44 4"), "also named"),
    ("parameter index gap", VALID.replace(" 1 XXX", " 2 XXX"), "gaps"),
    ("unknown buffer", changed("1 0 P_A ", "2 0 P_A "), "no buffer 2"),
    ("name not an identifier", changed("0 0 P_A ", "0 0 P-A "), "identifier"),
    ("format word too large", changed("definition tnyp 1 2 0", "definition tnyp 700 2 0"), "16 bits"),
]


class Generator(unittest.TestCase):
    def run_generator(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "tiny.layout")
            with open(path, "w", encoding="ascii") as f:
                f.write(text)
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors):
                code = GENERATOR.main(["gen", os.path.join(folder, "out"), path])
            generated = os.path.join(folder, "out", "programconverter", "definitions")
            files = sorted(os.listdir(generated)) if os.path.isdir(generated) else []
            return code, errors.getvalue(), files

    def test_valid_layout_generates_header_and_source(self):
        code, errors, files = self.run_generator(VALID)
        self.assertEqual((code, errors), (0, ""))
        self.assertEqual(files, ["tiny.cpp", "tiny.h"])

    def test_broken_layouts_are_refused_with_a_reason(self):
        for label, text, reason in BROKEN:
            with self.subTest(label):
                code, errors, files = self.run_generator(text)
                self.assertEqual(code, 1)
                self.assertIn(reason, errors)
                self.assertEqual(files, [])


if __name__ == "__main__":
    spec = importlib.util.spec_from_file_location("gen_program_layouts", sys.argv.pop(1))
    GENERATOR = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(GENERATOR)
    unittest.main()
