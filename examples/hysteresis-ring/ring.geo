// Mesh of ring.pro: a round wire at the centre of an iron ring, with air between them.
// Regions: 1 the wire, 2 the air, 3 the ring, 10 the outer circle of the ring.
// One radial line, cut into the wire, air and ring segments, turned about the axis in NA
// sectors: every node lies on a circle and each sector is meshed alike, so the discrete
// field keeps the symmetry of the wire's.  The ring has NL layers of equal width; the middle
// of a layer is where ring.pro reads its b-h table.
// Mesh with: gmsh -2 -format msh22 ring.geo
rw = 0.002;            // wire radius [m]
R1 = 0.02; R2 = 0.03;  // inner and outer radius of the ring [m]
NA = 32;               // sectors (a multiple of 4)
NW = 2;                // layers across the wire
NG = 6;                // layers across the air, widening outwards
NL = 5;                // layers across the ring: 2 mm each, the third centred on r = 25 mm

Point(1) = {0, 0, 0}; Point(2) = {rw, 0, 0}; Point(3) = {R1, 0, 0}; Point(4) = {R2, 0, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4};
Transfinite Curve{1} = NW + 1;
Transfinite Curve{2} = NG + 1 Using Progression 1.4;
Transfinite Curve{3} = NL + 1;

// Four quarter turns (one turn of 2 Pi cannot be extruded at once); each turns the three
// segments left by the previous quarter.
wire[] = {}; air[] = {}; ring[] = {}; outer[] = {};
cw = 1; cg = 2; cr = 3;
For q In {1:4}
  e[] = Extrude { {0, 0, 1}, {0, 0, 0}, Pi / 2 } { Curve{cw}; Layers{NA / 4}; };
  wire[] += e[1]; cw = e[0];
  e[] = Extrude { {0, 0, 1}, {0, 0, 0}, Pi / 2 } { Curve{cg}; Layers{NA / 4}; };
  air[] += e[1]; cg = e[0];
  e[] = Extrude { {0, 0, 1}, {0, 0, 0}, Pi / 2 } { Curve{cr}; Layers{NA / 4}; };
  ring[] += e[1]; cr = e[0]; outer[] += e[2];  // e[2]: the arc the ring's outer end sweeps
EndFor
Coherence;  // the last quarter ends on the first radial line

Physical Surface(1) = {wire[]};
Physical Surface(2) = {air[]};
Physical Surface(3) = {ring[]};
Physical Curve(10) = {outer[]};
