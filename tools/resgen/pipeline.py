"""Runs every generator in one declared order and gives each generated file
one owner.

A generator is a module of resgen.generators with READS (the files it reads
that other generators write), WRITES (what it writes) and run(); both lists
are globs from the repository's root. A long one may instead offer PARTS,
each a run() of its own, that the pipeline runs side by side ("module.part"). While a generator runs, every file it
opens under the repository is noted, so that the run fails on:
- a file written by two generators;
- a write that the generator's WRITES do not name;
- a read of another generator's file that its READS do not name, or whose
  writer comes later in ORDER;
- a read of its own earlier output, unless KEEPS names it (a generator that
  keeps hand-placed members of its last output);
- a file that a generator's WRITES name but nothing wrote (left over).
The layout documents come last: tools/layout-fixture turns every description
of tools/layouts/ into its document under res/, and writes a placeholder for
each picture or sheet a description names that no generator drew."""
import fnmatch
import json
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

from resgen import paths

# Each name after the generators whose files it reads.
ORDER = [
    # data and timelines
    "campaign_data",
    "guides",
    "result_timelines",
    "cutins",
    "timelines",
    # layout descriptions the painters read
    "arena_layouts",
    "cards_social_layouts",
    "daily_layouts",
    "managecenter_layouts",
    "match_road_layouts",
    "squad_layouts",
    "star_break_awake_layouts",
    # painters, and screens that write their layouts and pictures together
    "boot_images.match",
    "boot_images.field",
    "boot_images.players",
    "boot_images.cutins",
    "boot_images.road",
    "boot_images.screens",
    "boot_images.panels",
    "boot_images.daily",
    "boot_images.social",
    "award_pictures",
    "hub",
    "arena_images",
    "managecenter_images",
    "result_images",
    "train_layouts",
    "earlier_hub_screens",
    "stadium",
    "games",
    "games_4",
    "earlier_lineup_screens",
    "earlier_login_layouts",
    "earlier_match_screens",
    "match_menu",
    "developer_fixture",
]
DOCUMENTS = "layout_documents"


class Fault(Exception):
    pass


def rel(path):
    p = os.path.realpath(os.fsdecode(path))
    root = os.path.realpath(paths.REPO) + os.sep
    return p[len(root):] if p.startswith(root) else None


def matches(path, globs):
    return any(fnmatch.fnmatchcase(path, g) for g in globs)


def module(name):
    """The module of a generator ("boot_images.road" is the part "road" of boot_images)."""
    import importlib
    return importlib.import_module("resgen.generators." + name.split(".")[0])


def entry(name):
    m = module(name)
    return m.PARTS[name.split(".")[1]] if "." in name else m.run


def declared(name):
    m = module(name)
    return {"reads": list(getattr(m, "READS", [])), "writes": list(m.WRITES), "keeps": list(getattr(m, "KEEPS", []))}


# ---- one generator, in a process of its own ----

def _child(name, out):
    events = []

    def hook(event, args):
        if event != "open" or args[0] is None or isinstance(args[0], int):
            return
        path, mode, flags = args
        r = rel(path)
        if r is None:
            return
        write = bool(mode and any(c in mode for c in "wax+")) or bool(flags and flags & (os.O_WRONLY | os.O_RDWR))
        events.append(("W" if write else "R", r, time.monotonic()))
    try:
        run = entry(name)
        sys.addaudithook(hook)
        run()
        out.send({"events": events})
    except BaseException:
        out.send({"events": events, "error": traceback.format_exc()})


def run_one(name):
    ctx = multiprocessing.get_context("fork")
    parent, child = ctx.Pipe(duplex=False)
    p = ctx.Process(target=_child, args=(name, child))
    start = time.monotonic()
    p.start()
    child.close()
    try:
        result = parent.recv()
    except EOFError:
        result = {"events": [], "error": "%s stopped without a word" % name}
    p.join()
    result["seconds"] = time.monotonic() - start
    return result


# ---- the order and the owners ----

def existing_files():
    out = []
    for top in ("res", "tools/layouts", "tests/fixtures"):
        for d, _, files in os.walk(os.path.join(paths.REPO, top)):
            out += [os.path.relpath(os.path.join(d, f), paths.REPO) for f in files]
    return out


def overlap(reads, writes, files):
    if any(fnmatch.fnmatchcase(w, r) or fnmatch.fnmatchcase(r, w) for r in reads for w in writes):
        return True
    return any(matches(f, reads) and matches(f, writes) for f in files)


def dependencies(names, decl):
    """Each generator's earlier generators whose declared writes its declared reads meet."""
    files = existing_files()
    deps = {}
    for i, n in enumerate(names):
        deps[n] = [e for e in names[:i] if overlap(decl[n]["reads"] + decl[n]["keeps"], decl[e]["writes"], files)]
    return deps


def check(names, decl, results):
    """Each fault of the run's reads and writes, as lines."""
    faults = []
    owner, first_write = {}, {}
    for n in names:
        for kind, path, t in results[n]["events"]:
            if kind != "W":
                continue
            if not matches(path, decl[n]["writes"]):
                faults.append("%s writes %s, which its WRITES do not name" % (n, path))
            if owner.setdefault(path, n) != n:
                faults.append("%s and %s both write %s" % (owner[path], n, path))
            first_write.setdefault((n, path), t)
    position = {n: i for i, n in enumerate(names)}
    for n in names:
        for kind, path, t in results[n]["events"]:
            if kind != "R" or path not in owner:
                continue
            w = owner[path]
            if w == n:
                if t < first_write[(n, path)] and not matches(path, decl[n]["keeps"]):
                    faults.append("%s reads its own %s before writing it (KEEPS does not name it)" % (n, path))
            elif position[w] > position[n]:
                faults.append("%s reads %s, which %s writes later in the order" % (n, path, w))
            elif not matches(path, decl[n]["reads"]):
                faults.append("%s reads %s (written by %s), which its READS do not name" % (n, path, w))
            elif t < first_write[(w, path)]:
                faults.append("%s read %s before %s wrote it" % (n, path, w))
    return sorted(set(faults)), owner


def leftovers(decl, owner, written, files):
    """A file a generator may write that nobody wrote is left over from an earlier run: it has no owner."""
    globs = [g for d in decl.values() for g in d["writes"]]
    return ["%s matches a generator's WRITES but nothing wrote it (remove it, or write it)" % f
            for f in sorted(files) if f not in owner and f not in written and matches(f, globs)]


# ---- the layout documents ----

def fixture_outputs(desc):
    docs, drawn = [], []
    for d in desc.get("documents", []):
        docs.append(d["uri"])
        if "binary" in d:
            docs.append(d["binary"])
    for p in desc.get("pictures", []):
        drawn.append(p["uri"])
    for s in desc.get("sheets", []):
        drawn += [s["uri"], os.path.splitext(s["uri"])[0] + ".png"]
    return docs, drawn


def layout_documents(tool, owner, jobs):
    """Runs the layout fixture over every description; returns (written files, faults)."""
    names = sorted(f for f in os.listdir(paths.LAYOUTS) if f.endswith(".json"))
    written, faults = {}, []
    with tempfile.TemporaryDirectory(prefix="make-res-") as tmp:
        def one(f):
            out = os.path.join(tmp, f[:-5])
            r = subprocess.run([tool, os.path.join(paths.LAYOUTS, f), out], capture_output=True, text=True)
            return f, out, r
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            runs = list(pool.map(one, names))
        for f, out, r in runs:
            if r.returncode != 0:
                faults.append("layout-fixture %s: %s" % (f, (r.stderr or r.stdout).strip()))
                continue
            with open(os.path.join(paths.LAYOUTS, f), encoding="utf-8") as fh:
                docs, drawn = fixture_outputs(json.load(fh))
            for uri in docs + [u for u in drawn if "res/" + u not in owner]:
                target = "res/" + uri
                if target in owner:
                    faults.append("%s and the layout documents (%s) both write %s" % (owner[target], f, target))
                    continue
                if written.setdefault(target, f) != f:
                    if not same_file(os.path.join(out, uri), os.path.join(paths.REPO, target)):
                        faults.append("%s and %s both name %s, differently" % (written[target], f, target))
                    continue
                dest = os.path.join(paths.REPO, target)
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                shutil.copyfile(os.path.join(out, uri), dest)
    return written, faults


def same_file(a, b):
    with open(a, "rb") as x, open(b, "rb") as y:
        return x.read() == y.read()


# ---- the whole run ----

def run(tool, jobs=1, log=print):
    names = list(ORDER)
    decl = {n: declared(n) for n in names}
    deps = dependencies(names, decl)
    results, done, running = {}, set(), {}
    start = time.monotonic()

    def ready(n):
        return all(d in done for d in deps[n])
    waiting = list(names)
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        while waiting or running:
            for n in [n for n in waiting if ready(n)][:max(0, jobs - len(running))]:
                waiting.remove(n)
                running[n] = pool.submit(run_one, n)
            finished = [n for n, f in running.items() if f.done()]
            if not finished:
                time.sleep(0.02)
                continue
            for n in finished:
                results[n] = running.pop(n).result()
                done.add(n)
                log("%-26s %6.1f s" % (n, results[n]["seconds"]))
                if "error" in results[n]:
                    raise Fault("%s failed:\n%s" % (n, results[n]["error"]))
    faults, owner = check(names, decl, results)
    t = time.monotonic()
    written, more = layout_documents(tool, owner, max(1, jobs))
    log("%-26s %6.1f s" % (DOCUMENTS, time.monotonic() - t))
    faults += more
    faults += leftovers(decl, owner, written, existing_files())
    if faults:
        raise Fault("\n".join(faults))
    log("%d files from %d generators and %d from the layout documents in %.0f s" %
        (len(owner), len(names), len(written), time.monotonic() - start))
    return owner, written
