#!/usr/bin/env python3
"""scripts/fixed-tree runs its command, at the fixed path where it can bind the clone there and in
place where it cannot."""
import os
import subprocess
import tempfile
import unittest

CLONE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(CLONE, "scripts", "fixed-tree")


def namespaces_work():
    run = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True, check=False)
    return os.geteuid() == 0 and run.returncode == 0


@unittest.skipUnless(namespaces_work(), "needs root and mount namespaces")
class FixedTreeTest(unittest.TestCase):
    def run_in_tree(self, path_first=None):
        """`pwd` and LUMORA_TREE_ORIGIN as the command sees them, run from the clone's root."""
        env = dict(os.environ)
        env.pop("LUMORA_TREE_ORIGIN", None)
        if path_first:
            env["PATH"] = path_first + os.pathsep + env["PATH"]
        run = subprocess.run([SCRIPT, "sh", "-c", 'pwd; echo "$LUMORA_TREE_ORIGIN"'], cwd=CLONE, env=env,
                             capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def test_where_the_bind_is_refused_it_runs_in_place(self):
        with tempfile.TemporaryDirectory() as tools:
            refusing = os.path.join(tools, "mount")
            with open(refusing, "w", encoding="utf-8") as out:
                out.write("#!/bin/sh\necho 'mount: permission denied' >&2\nexit 32\n")
            os.chmod(refusing, 0o755)
            self.assertEqual(self.run_in_tree(tools), (0, [CLONE, CLONE]))

    def test_where_the_bind_works_it_runs_at_the_fixed_path(self):
        self.assertEqual(self.run_in_tree(), (0, ["/var/tmp/lumora-tree", CLONE]))


if __name__ == "__main__":
    unittest.main()
