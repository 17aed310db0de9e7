"""The comparison of builds that the neighbourhood runners share: each tree given builds the same
neighbourhood source (written against the harness alone) with common/build-against, runs the same case
file, and the cases whose results differ between the trees are listed."""

import concurrent.futures
import os
import subprocess

from .paths import BENCH

BUILD_AGAINST = os.path.join(BENCH, "common", "build-against")


def tree_name(tree, i):
    """The name a tree's files in the output folder go by: its folder's."""
    return os.path.basename(os.path.abspath(tree)) or "tree%d" % i


def build(tree, out, source):
    subprocess.run([BUILD_AGAINST, tree, out, source], check=True)


def run_shares(binary, cases_path, shares, key_fields):
    """Runs `binary` on the case file in `shares` processes at once (each given "K/N", the cases on its
    input); each output line is a case of `key_fields` tab-separated fields, then its result."""
    def share(k):
        with open(cases_path, "rb") as f:
            return subprocess.run([binary, "%d/%d" % (k, shares)], stdin=f, capture_output=True, check=True).stdout
    with concurrent.futures.ThreadPoolExecutor(shares) as pool:
        outs = list(pool.map(share, range(1, shares + 1)))
    results = {}
    for out in outs:
        for line in out.decode("utf-8", "replace").splitlines():
            fields = line.split("\t")
            results["\t".join(fields[:key_fields])] = fields[key_fields] if len(fields) > key_fields else "(none)"
    return results


def keep(path, results):
    """A tree's results, one case and its result a line (RECOUNT reads them again)."""
    with open(path, "w", encoding="utf-8") as f:
        for case, result in results.items():
            f.write(case + "\t" + result + "\n")


def differing(keys, results):
    """(case, each tree's result) for every case whose results are not all the same."""
    for case in keys:
        rs = [r.get(case, "(none)") for r in results]
        if len(set(rs)) > 1:
            yield case, rs


def write_changed(out_dir, header, keys, results, columns=lambda case: []):
    """OUT_DIR/changed.tsv: the header line, then each case whose results differ, the `columns` of the case
    and each tree's result after it. Prints and returns the count."""
    path = os.path.join(out_dir, "changed.tsv")
    changed = 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(header + "\n")
        for case, rs in differing(keys, results):
            changed += 1
            f.write("\t".join([case] + columns(case) + rs) + "\n")
    print("%d cases, %d changed (%s)" % (len(keys), changed, path))
    return changed
