"""Loads the other drawing scripts of this folder as modules, for their helpers: their names
have dashes, so they are loaded by name from this folder rather than imported. Each script is
loaded once, however many scripts ask for it, and its main() does not run.

    from drawing_scripts import load
    art = load("draw-bundle-images")
"""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)


def load(script):
    """The module of this folder's <script>.py."""
    return importlib.import_module(script)
