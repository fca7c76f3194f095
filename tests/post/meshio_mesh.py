# tests/post/meshio_mesh.py FILE: prints the mesh of an MSH 2.2 file (text or binary) as the
# meshio library reads it, one line per node ("p x y z") and one per cell ("c type physical
# geometrical" and the coordinates of its nodes in its own order), the lines sorted: two files
# that hold the same mesh print the same text, whatever the order of their records. A warning
# of the reader (an unclosed block, tags it cannot place) is a failure: exit status 1.
# Run with Debian's /usr/bin/python3, which sees the python3-meshio package.
import sys

import meshio
import meshio.gmsh._gmsh22
import meshio.gmsh.common


def fail(text, highlight=True):
    sys.exit("meshio: " + text)


meshio.gmsh.common.warn = fail
meshio.gmsh._gmsh22.warn = fail

mesh = meshio.read(sys.argv[1], file_format="gmsh")
physical = mesh.cell_data["gmsh:physical"]
geometrical = mesh.cell_data["gmsh:geometrical"]
lines = ["p %.15g %.15g %.15g" % tuple(p) for p in mesh.points]
for k, block in enumerate(mesh.cells):
    for j, cell in enumerate(block.data):
        nodes = " ".join("%.15g %.15g %.15g" % tuple(mesh.points[n]) for n in cell)
        lines.append("c %s %d %d %s" % (block.type, physical[k][j], geometrical[k][j], nodes))
print("\n".join(sorted(lines)))
