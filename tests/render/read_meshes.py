#!/usr/bin/env python3
"""Mesh files of quorvane-render read back by independent readers: meshio for STL and PLY,
assimp for OBJ. A closed torus must come out watertight: one vertex per grid position,
the seams joined, every edge shared by exactly two triangles."""
import math
import os
import subprocess
import sys
import tempfile
from collections import Counter

import meshio

renderer = sys.argv[1]
texture = sys.argv[2]
WIDTH, HEIGHT = 41, 21  # the texture window; r and s run from 0 to 1


def torus(columns, rows):
    """The torus whose angles make one full turn over a grid of columns by rows cells: the
    last cell starts at the upper limit and reaches one step past it."""
    around = repr(2 * math.pi * (WIDTH - 1) / columns)
    across = repr(2 * math.pi * (HEIGHT - 1) / rows)
    return [
        "--x", f"(4+2*cos(s*{across}))*cos(r*{around})",
        "--y", f"(4+2*cos(s*{across}))*sin(r*{around})",
        "--z", f"2*sin(s*{across})",
        "--r-min", "0", "--r-max", "1", "--s-min", "0", "--s-max", "1",
        "--texture-window", f"{WIDTH}x{HEIGHT}", "--texture", texture, "--quiet",
    ]


# Whether the walk makes W or W + 1 cells across depends on how the sum of its steps rounds
# at the upper limit; the number of records tells which (the four products differ).
stats = subprocess.run([renderer, *torus(WIDTH, HEIGHT), "--stats"], capture_output=True,
                       text=True, check=True).stdout
records = int(stats.split('"records": ')[1].split(",")[0])
grids = [(c, r) for c in (WIDTH, WIDTH + 1) for r in (HEIGHT, HEIGHT + 1) if c * r == records]
if not grids:
    sys.exit(f"the walk made {records} records, no grid of {WIDTH}x{HEIGHT} cells give or take one")
COLUMNS, ROWS = grids[0]
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)
    print(("ok   " if condition else "FAIL ") + what)


with tempfile.TemporaryDirectory() as folder:
    paths = {ext: os.path.join(folder, "torus." + ext) for ext in ("stl", "ply", "obj")}
    for path in paths.values():
        subprocess.run([renderer, *torus(COLUMNS, ROWS), "--export", path], check=True)

    vertices, triangles = COLUMNS * ROWS, 2 * COLUMNS * ROWS
    stl = meshio.read(paths["stl"])
    faces = stl.cells_dict["triangle"]
    check(f"STL has {triangles} triangles", len(faces) == triangles)
    check(f"STL has {vertices} distinct points", len(stl.points) == vertices)
    edges = Counter(tuple(sorted((int(t[a]), int(t[b])))) for t in faces for a, b in ((0, 1), (1, 2), (2, 0)))
    check("STL torus is watertight (every edge in two triangles)", set(edges.values()) == {2})

    ply = meshio.read(paths["ply"])
    check("PLY counts", len(ply.points) == vertices and len(ply.cells_dict["triangle"]) == triangles)
    check("PLY has shaded colours and normals",
          all(k in ply.point_data for k in ("red", "green", "blue", "nx", "ny", "nz")))
    check("PLY has no NaN", not any(math.isnan(v) for v in ply.points.flatten()))

    info = subprocess.run(["assimp", "info", paths["obj"]], capture_output=True, text=True)
    faces_line = [line for line in info.stdout.splitlines() if line.strip().startswith("Faces:")]
    check("assimp reads the OBJ", info.returncode == 0 and faces_line != [])
    check("OBJ faces", faces_line != [] and int(faces_line[0].split()[1]) == triangles)
    check("OBJ names its texture", "torus_texture.png" in info.stdout)

print(f"{9 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
