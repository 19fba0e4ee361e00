#!/usr/bin/env python3
"""The test registration (cmake/testlist.cmake) on a small test program of its own, run by
ctest as the suite's tests are: what ctest reports for a suite or a case that passes, fails,
skips or mixes them, a suite of many cases run in parts, and that a failing case is named
in the output.
Arguments: cmake, ctest, the registration script, the sample test program."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

CMAKE, CTEST, SCRIPT, PROGRAM = sys.argv[1:5]


def register_and_run(group, test_filter):
    """Registers the sample's tests as the build does and runs them; returns each test's
    status by name and ctest's whole output."""
    with tempfile.TemporaryDirectory() as folder:
        parameters = os.path.join(folder, "parameters.cmake")
        with open(parameters, "w") as out:
            out.write(f"set(PROGRAM [==[{PROGRAM}]==])\nset(RUNNER \"\")\n"
                      f"set(FILTER [==[{test_filter}]==])\n"
                      f"set(PROPERTIES [==[TIMEOUT;60;WORKING_DIRECTORY;{folder}]==])\n"
                      f"set(GROUP {'ON' if group else 'OFF'})\n"
                      f"set(OUTPUT [==[{folder}/tests.cmake]==])\n")
        subprocess.run([CMAKE, f"-DPARAMETERS={parameters}", "-P", SCRIPT], check=True)
        with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as out:
            out.write("include(tests.cmake)\n")
        run = subprocess.run([CTEST, "--output-on-failure"], cwd=folder, capture_output=True, text=True)
    statuses = dict(re.findall(r"Test +#\d+: (\S+) \.+[ *]*(Passed|Failed|Skipped|Not Run)", run.stdout))
    return statuses, run.stdout


class TestRegistration(unittest.TestCase):
    def test_what_ctest_reports(self):
        cases = [
            # Every suite one test: a suite passes only when none of its cases fails, counts
            # as skipped only when all of its cases skipped, and leaves its disabled cases out.
            (True, "", {"Sums.*": "Failed", "Skips.*": "Skipped", "Mixed.*": "Passed",
                        "SkipAndFail.*": "Failed", "Small/Sizes.*": "Passed",
                        "Many/Counts.*/part1of2": "Passed", "Many/Counts.*/part2of2": "Failed"}),
            # A filter that leaves cases out leaves them out of their suite.
            (True, "-Sums.AddsThree:SkipAndFail.*:Many/*", {"Sums.*": "Passed", "Skips.*": "Skipped",
                                                            "Mixed.*": "Passed", "Small/Sizes.*": "Passed"}),
            # A filter that names cases registers each under its own name.
            (False, "Sums.*:Skips.*:Small/Sizes.ArePositive/1",
             {"Sums.AddsTwo": "Passed", "Sums.AddsThree": "Failed", "Sums.AddsFour": "Passed",
              "Sums.DISABLED_NeverRuns": "Not Run", "Skips.OnlySkips": "Skipped",
              "Small/Sizes.ArePositive/1": "Passed"}),
        ]
        for group, test_filter, expected in cases:
            with self.subTest(group=group, filter=test_filter):
                statuses, _ = register_and_run(group, test_filter)
                self.assertEqual(statuses, expected)

    def test_a_failing_suite_names_its_failing_cases(self):
        _, output = register_and_run(True, "")
        self.assertIn("[  FAILED  ] Sums.AddsThree", output)
        self.assertIn("[  FAILED  ] SkipAndFail.Fails", output)
        self.assertIn("the sum that is wrong on purpose", output)
        self.assertIn("[  FAILED  ] Many/Counts.AreBelowFortyFive/44", output)
        self.assertNotIn("a disabled case ran", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
