#!/usr/bin/env python3
"""cmake/syntax-only's remembered passes: a pass is reused only while what decided it holds."""
import os
import shutil
import subprocess
import tempfile
import unittest

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "syntax-only")

SOURCE = """#include "value.h"
#if __has_include(<optional_part.h>)
#error the optional part is there
#endif
int main() { return VALUE; }
"""


@unittest.skipUnless(shutil.which("clang++") and shutil.which("strace"), "needs clang++ and strace")
class SyntaxOnlyMemoryTest(unittest.TestCase):
    def fresh(self):
        """A source, its header, and no check remembered yet."""
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for folder in ("early", "late", "cache", "elsewhere"):
            os.makedirs(self.path(folder))
        self.write("late/value.h", "#define VALUE 0\n")
        self.write("main.cpp", SOURCE)
        # The compiler, through a script that counts the checks it makes.
        self.compiler = self.path("counting-compiler")
        self.write("counting-compiler",
                   f'#!/bin/sh\ncase " $* " in *" -fsyntax-only "*) echo >>"{self.path("checks")}" ;; esac\n'
                   'exec clang++ "$@"\n')
        os.chmod(self.compiler, 0o755)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, text):
        with open(self.path(relative), "w", encoding="utf-8") as out:
            out.write(text)

    def check(self, environment=None):
        """Runs the launched check: whether the compiler ran, and whether the check passed."""
        before = self.checks_made()
        env = dict(os.environ, LUMORA_CHECK_CACHE=self.path("cache"))
        for name in ("CPATH", "C_INCLUDE_PATH", "CPLUS_INCLUDE_PATH"):
            env.pop(name, None)
        env.update(environment or {})
        run = subprocess.run(
            ["sh", LAUNCHER, self.compiler, "-Iearly", "-Ilate", "-MD", "-MF", "main.d", "-o", "main.o",
             "-c", "main.cpp"],
            cwd=self.root, env=env, capture_output=True, text=True, check=False)
        return self.checks_made() > before, run.returncode == 0

    def checks_made(self):
        try:
            with open(self.path("checks"), encoding="utf-8") as made:
                return len(made.readlines())
        except FileNotFoundError:
            return 0

    def test_a_pass_is_reused_until_what_decided_it_changes(self):
        cases = [
            # (what changes, the change, the environment of the check after it, whether that passes)
            ("nothing", lambda: None, {}, None),
            ("a header it read", lambda: self.write("late/value.h", "#define VALUE 1\n"), {}, True),
            ("a header further up the search path, which shadows the one read",
             lambda: self.write("early/value.h", "#define VALUE unknown_name\n"), {}, False),
            ("a header that __has_include looked for", lambda: self.write("late/optional_part.h", ""), {}, False),
            ("CPATH, naming a folder with that header",
             lambda: self.write("elsewhere/optional_part.h", ""), {"CPATH": "elsewhere"}, False),
            ("CPLUS_INCLUDE_PATH, naming a folder more", lambda: None, {"CPLUS_INCLUDE_PATH": "elsewhere"}, True),
        ]
        for what, change, environment, passes in cases:
            with self.subTest(what):
                self.fresh()
                self.assertEqual(self.check(), (True, True), "the first check runs")
                self.assertEqual(self.check(), (False, True), "the same check again is remembered")
                change()
                ran = passes is not None
                self.assertEqual(self.check(environment), (ran, passes is not False),
                                 "runs again after the change" if ran else "still remembered")


if __name__ == "__main__":
    unittest.main()
