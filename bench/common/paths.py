"""The checkout's folders as the runners find them, a sibling runner (a script without an ending)
loaded as a module, and a build's shipped files laid out in a program folder."""

import importlib.machinery
import importlib.util
import os
import shutil

BENCH = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(BENCH)
MAIL_SERVERS = os.path.join(ROOT, "tests", "servers", "mail-servers")


def load(path, name):
    """The runner at `path` (a Python script) as a module named `name`; its main() is not run."""
    loader = importlib.machinery.SourceFileLoader(name, path)
    spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def in_tree(tree, *places):
    """The first of `places` (paths relative to a checkout) that the checkout `tree` holds: a file the
    benches moved stands at its older place in older trees."""
    for place in places:
        if os.path.exists(os.path.join(tree, place)):
            return os.path.join(tree, place)
    raise FileNotFoundError("%s holds none of %s" % (tree, ", ".join(places)))


def lay_out_shipped(build, folder):
    """The files the build folder `build` ships (its `shipped` component) copied into the program folder
    `folder`: what `cmake --install --component shipped` lays out, without the install manifest it writes
    into the build, which an older build kept as it was must not get."""
    shutil.copytree(os.path.join(build, "shipped"), folder, dirs_exist_ok=True)
