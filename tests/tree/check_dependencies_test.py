#!/usr/bin/env python3
"""scripts/check-dependencies on small trees, each with one use that it must pass or fail."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-dependencies")


def check(files):
    """Runs the check on a tree of {path: text}; its exit code and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, check=False)
        return run.returncode, run.stdout


def includes(header):
    return f'#include "{header}"\n'


class CheckDependenciesTest(unittest.TestCase):
    def test_each_kind_of_use(self):
        cases = [
            # (what, tree, fails, the line that names the use)
            ("a listed use of another subsystem",
             {"showroom/A.cpp": includes("room/B.h"), "room/B.h": ""}, False, None),
            ("an unlisted use of another subsystem",
             {"home/A.cpp": includes("room/B.h"), "room/B.h": ""}, True, "home -> room"),
            ("an unlisted library link between subsystems",
             {"account/CMakeLists.txt": "lumora_folder_library(lumora_account DEPS lumora_social)\n",
              "social/CMakeLists.txt": "lumora_folder_library(lumora_social DEPS lumora_sdk)\n"},
             True, "account -> social"),
            ("a use up the layers",
             {"service/A.cpp": includes("shell/ui/B.h"), "shell/ui/B.h": ""}, True, "service -> shell/ui"),
            ("two folders of one layer that use each other",
             {"platform/net/A.cpp": includes("platform/ui/B.h"),
              "platform/ui/B.cpp": includes("platform/net/A.h")}, True, "platform/net -> platform/ui (both ways)"),
        ]
        for what, tree, fails, named in cases:
            with self.subTest(what):
                code, printed = check(tree)
                self.assertEqual(code, 1 if fails else 0, printed)
                if named:
                    self.assertIn(named, printed)


if __name__ == "__main__":
    unittest.main()
