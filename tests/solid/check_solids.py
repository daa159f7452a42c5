#!/usr/bin/env python3
"""Exported solids read by independent programs, as a slicer would read them.

Writes the sample solids with write_solid_samples, then:
  * runs Debian's admesh on every STL and fails when admesh had to fix anything (degenerate
    facets, edges fixed, facets removed, added or reversed, backwards edges, normals fixed),
    when any facet has a disconnected edge, when the volume is not positive, or when the
    number of parts differs from the shells the export counted;
  * opens the 3MF as a zip archive and checks its model's unit (millimetres), triangles and
    objects (one per surface);
  * counts the OBJ's faces and objects.

usage: check_solids.py WRITE_SOLID_SAMPLES ADMESH
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

FIXES = ["Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
         "Facets reversed", "Backwards edges", "Normals fixed"]


def admesh_report(admesh, path):
    # Checks only: --write options are left out, so admesh writes nothing back.
    run = subprocess.run([admesh, path], capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise AssertionError(f"admesh failed on {path}: {run.stderr}")
    return run.stdout


def number(report, label):
    match = re.search(r"^" + re.escape(label) + r"\s*:\s*(-?[0-9.]+)", report, re.MULTILINE)
    if not match:
        raise AssertionError(f"admesh's report has no '{label}'")
    return float(match.group(1))


def check_stl(admesh, path, shells, triangles):
    report = admesh_report(admesh, path)
    problems = [f"{label}: {int(number(report, label))}" for label in FIXES if number(report, label) != 0]
    disconnected = re.search(r"^Total disconnected facets\s*:\s*(\d+)\s+(\d+)", report, re.MULTILINE)
    if not disconnected or disconnected.group(1) != "0":
        problems.append("disconnected facets")
    facets = re.search(r"^Number of facets\s*:\s*(\d+)", report, re.MULTILINE)
    if not facets or int(facets.group(1)) != triangles:
        problems.append(f"facets {facets.group(1) if facets else '?'} instead of {triangles}")
    volume = re.search(r"Volume\s*:\s*(-?[0-9.]+)", report)
    if not volume or float(volume.group(1)) <= 0:
        problems.append("no positive volume")
    if int(number(report, "Number of parts")) != shells:
        problems.append(f"{int(number(report, 'Number of parts'))} parts instead of {shells}")
    return problems


def check_3mf(path, triangles, surfaces):
    with zipfile.ZipFile(path) as archive:
        model = [name for name in archive.namelist() if name.endswith(".model")]
        if not model:
            return ["no model in the archive"]
        root = ElementTree.fromstring(archive.read(model[0]))
    problems = []
    if root.get("unit") != "millimeter":
        problems.append(f"unit {root.get('unit')!r} instead of 'millimeter'")
    count = sum(1 for element in root.iter() if element.tag.endswith("}triangle"))
    if count != triangles:
        problems.append(f"{count} triangles instead of {triangles}")
    objects = sum(1 for element in root.iter() if element.tag.endswith("}object"))
    items = sum(1 for element in root.iter() if element.tag.endswith("}item"))
    if objects != surfaces or items != surfaces:
        problems.append(f"{objects} objects and {items} build items instead of {surfaces}")
    return problems


def check_obj(path, triangles, surfaces):
    with open(path) as text:
        lines = text.read().split("\n")
    problems = []
    faces = sum(1 for line in lines if line.startswith("f "))
    if faces != triangles:
        problems.append(f"{faces} faces instead of {triangles}")
    # A solid of one surface is one unnamed object; of several, one "o" line per surface.
    objects = sum(1 for line in lines if line.startswith("o "))
    if objects != (surfaces if surfaces > 1 else 0):
        problems.append(f"{objects} objects for {surfaces} surfaces")
    return problems


def main():
    writer, admesh = sys.argv[1], sys.argv[2]
    failed = False
    with tempfile.TemporaryDirectory(prefix="quorvane_solids_") as folder:
        written = subprocess.run([writer, folder], capture_output=True, text=True, timeout=600)
        if written.returncode != 0:
            print(written.stderr)
            return 1
        for line in written.stdout.split("\n"):
            if not line:
                continue
            path, shells, triangles, surfaces = line.split()
            shells, triangles, surfaces = int(shells), int(triangles), int(surfaces)
            if path.endswith(".stl"):
                problems = check_stl(admesh, path, shells, triangles)
            elif path.endswith(".3mf"):
                problems = check_3mf(path, triangles, surfaces)
            else:
                problems = check_obj(path, triangles, surfaces)
            print(f"{path.split('/')[-1]}: {'; '.join(problems) if problems else 'sound'}")
            failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
