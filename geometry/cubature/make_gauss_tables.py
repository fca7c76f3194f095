#!/usr/bin/env python3
"""Generates geometry/GaussRuleData.h, the constants of the tabulated integration rules.

Inputs: the published rules in data/<element>-<points>.txt (one file per rule: '#' header
lines giving the element, number of points, degree of exactness, source and number of negative
weights, and '# modified: ...' for the rules whose weights include 1/r, r the distance from node
1, which singular_rules.py writes; then one row "u v w weight" per point, 17 significant
digits, unused coordinates 0),
and the rules whose constants the rule table of this system prints itself (PRINTED below,
copied with exactly the printed digits). Every rule is checked before anything is written:
  - the weights sum to the measure of the reference element,
  - every point lies in the closed reference element,
  - every monomial u^a v^b w^c up to the rule's degree is integrated exactly (for the
    modified rules: u^a v^b / r, the weights summing to the integral of 1/r), within a
    tolerance derived from the printed digits of the rule's constants.
The sums are taken in exact rational arithmetic on the printed decimals, so the only error
measured is the rule's own. If any rule fails, nothing is written and the exit status is 1.

Usage: python3 make_gauss_tables.py [--output FILE]   (standard library only)
"""

import math
import os
import re
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_DIR = os.path.join(HERE, "data")
DEFAULT_OUTPUT = os.path.join(HERE, "..", "GaussRuleData.h")

# element: (coordinates used, measure of the reference element)
ELEMENTS = {
    "Line":        (1, Fraction(2)),
    "Triangle":    (2, Fraction(1, 2)),
    "Quadrangle":  (2, Fraction(4)),
    "Tetrahedron": (3, Fraction(1, 6)),
    "Hexahedron":  (3, Fraction(8)),
    "Prism":       (3, Fraction(1)),
    "Pyramid":     (3, Fraction(4, 3)),
}

# The published rules, in the order of the generated header.
DATA_FILES = (
    ["line-%d.txt" % n for n in range(1, 21)]
    + ["triangle-6.txt", "triangle-7.txt", "triangle-12.txt", "triangle-13.txt",
       "triangle-16.txt", "quadrangle-7.txt",
       "tetrahedron-5.txt", "tetrahedron-15.txt", "tetrahedron-16.txt",
       "tetrahedron-17.txt", "tetrahedron-29.txt",
       "hexahedron-14.txt", "hexahedron-34.txt", "hexahedron-77.txt",
       "prism-6.txt", "prism-9.txt", "prism-21.txt", "prism-42.txt",
       "triangle-modified-3.txt", "triangle-modified-4.txt",
       "quadrangle-modified-3.txt", "quadrangle-modified-4.txt"])

PRINTED_SOURCE = "as printed in the rule table of this system"

# The rules printed in the rule table of this system, digit for digit (strings, not floats).
# Rows: (u, v, w, weight) with the coordinates the element uses.
PRINTED = [
    dict(element="Triangle", modified=False, degree=1, rows=[
        ("0.333333333333333", "0.333333333333333", "0.5")]),
    dict(element="Triangle", modified=False, degree=2,
         note="the constants are truncated to 14 decimals: the weights sum to 0.49999999999998",
         rows=[
        ("0.16666666666666", "0.16666666666666", "0.16666666666666"),
        ("0.66666666666666", "0.16666666666666", "0.16666666666666"),
        ("0.16666666666666", "0.66666666666666", "0.16666666666666")]),
    dict(element="Triangle", modified=False, degree=3,
         note="the weights are truncated to 12 decimals: they sum to 0.499999999998",
         rows=[
        ("0.333333333333333", "0.3333333333333333", "-0.28125"),
        ("0.6", "0.2", "0.260416666666"),
        ("0.2", "0.6", "0.260416666666"),
        ("0.2", "0.2", "0.260416666666")]),
    dict(element="Quadrangle", modified=False, degree=2,
         note="v = +-sqrt(1/2) = +-0.707106781187 (not 0.840896415255 = 2^(-1/4), which "
              "leaves a rule of degree 1 that gets v^2 wrong)",
         rows=[
        ("0.816496580928", "0", "1.33333333333"),
        ("-0.408248290464", "0.707106781187", "1.33333333333"),
        ("-0.408248290464", "-0.707106781187", "1.33333333333")]),
    dict(element="Quadrangle", modified=False, degree=3,
         note="order (+,+), (-,+), (+,-), (-,-)",
         rows=[
        ("0.577350269189", "0.577350269189", "1.0"),
        ("-0.577350269189", "0.577350269189", "1.0"),
        ("0.577350269189", "-0.577350269189", "1.0"),
        ("-0.577350269189", "-0.577350269189", "1.0")]),
    dict(element="Tetrahedron", modified=False, degree=1, rows=[
        ("0.25", "0.25", "0.25", "0.166666666667")]),
    dict(element="Tetrahedron", modified=False, degree=2,
         note="(a,a,a), (a,a,b), (a,b,a), (b,a,a) with a = 0.138196601125, b = 0.585410196625",
         rows=[
        ("0.138196601125", "0.138196601125", "0.138196601125", "0.0416666666667"),
        ("0.138196601125", "0.138196601125", "0.585410196625", "0.0416666666667"),
        ("0.138196601125", "0.585410196625", "0.138196601125", "0.0416666666667"),
        ("0.585410196625", "0.138196601125", "0.138196601125", "0.0416666666667")]),
    dict(element="Hexahedron", modified=False, degree=3, rows=[
        ("0.40824826", "0.70710678", "-0.57735027", "1.3333333333"),
        ("0.40824826", "-0.70710678", "-0.57735027", "1.3333333333"),
        ("-0.40824826", "0.70710678", "0.57735027", "1.3333333333"),
        ("-0.40824826", "-0.70710678", "0.57735027", "1.3333333333"),
        ("-0.81649658", "0", "-0.57735027", "1.3333333333"),
        ("0.81649658", "0", "0.57735027", "1.3333333333")]),
    dict(element="Pyramid", modified=False, degree=3,
         note="each orbit (+-a, +-a, w) in the order (+,+), (-,+), (+,-), (-,-); the printed a "
              "agree with the collapsed 2x2x2 Gauss rule only to about 6e-13 (a = "
              "0.26318405556971..., 0.50661630334979...), so the check takes the coordinates "
              "as accurate to 1e-12",
         coordinate_accuracy=Fraction(1, 10**12),
         rows=[
        ("0.2631840555694285", "0.2631840555694285", "0.544151844011225", "0.100785882079825"),
        ("-0.2631840555694285", "0.2631840555694285", "0.544151844011225", "0.100785882079825"),
        ("0.2631840555694285", "-0.2631840555694285", "0.544151844011225", "0.100785882079825"),
        ("-0.2631840555694285", "-0.2631840555694285", "0.544151844011225", "0.100785882079825"),
        ("0.5066163033492386", "0.5066163033492386", "0.122514822655441", "0.232547451253508"),
        ("-0.5066163033492386", "0.5066163033492386", "0.122514822655441", "0.232547451253508"),
        ("0.5066163033492386", "-0.5066163033492386", "0.122514822655441", "0.232547451253508"),
        ("-0.5066163033492386", "-0.5066163033492386", "0.122514822655441", "0.232547451253508")]),
    # Rules for f/r, r the distance from node 1: sum weight * f(point) = integral of f/r.
    dict(element="Triangle", modified=True, degree=1,
         note="weights include 1/r, r the distance from the origin",
         rows=[("0.25", "0.25", "1.24645048")]),
    dict(element="Quadrangle", modified=True, degree=1,
         note="weights include 1/r, r the distance from the corner (-1,-1)",
         rows=[("-0.26501817", "-0.26501817", "3.52549435")]),
]


# ---------------------------------------------------------------------------------------------
# Printed digits
# ---------------------------------------------------------------------------------------------

NUMBER = re.compile(r"^[+-]?(\d+)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$")


def last_place(text):
    """Value of one unit in the last printed digit of a decimal literal. Short literals (0 and
    at most 5 significant digits, such as 0.5, 0.2, -0.28125, 1.0) are exact values of their
    rules, so they contribute no error."""
    m = NUMBER.match(text)
    if not m:
        raise ValueError("not a decimal number: %r" % text)
    if Fraction(text) == 0 or significant_digits(text) <= 5:
        return Fraction(0)
    decimals = len(m.group(2) or "")
    exponent = int(m.group(3) or 0)
    return Fraction(10) ** (exponent - decimals)


def significant_digits(text):
    m = NUMBER.match(text)
    digits = (m.group(1) + (m.group(2) or "")).lstrip("0")
    return len(digits)


def digits_phrase(rule):
    """How many digits the constants carry, for the source comment."""
    texts = [t for row in rule["rows"] for t in row if Fraction(t) != 0]
    if rule["source"] != PRINTED_SOURCE:
        n = max(significant_digits(t) for t in texts)
        return "%d significant digits" % n
    decs = sorted({len((NUMBER.match(t).group(2) or "")) for t in texts})
    if len(decs) == 1:
        return "%d decimals" % decs[0]
    return "%d to %d decimals" % (decs[0], decs[-1])


# ---------------------------------------------------------------------------------------------
# Exact integrals over the reference elements
# ---------------------------------------------------------------------------------------------

def line_moment(k):
    """Integral of x^k over [-1,1]."""
    return Fraction(0) if k % 2 else Fraction(2, k + 1)


def simplex_moment(exps):
    """Integral of prod x_i^a_i over the unit simplex: prod a_i! / (sum a_i + dim)!"""
    num = 1
    for a in exps:
        num *= math.factorial(a)
    return Fraction(num, math.factorial(sum(exps) + len(exps)))


def exact_moment(element, a, b, c):
    if element == "Line":
        return line_moment(a)
    if element == "Triangle":
        return simplex_moment((a, b))
    if element == "Quadrangle":
        return line_moment(a) * line_moment(b)
    if element == "Tetrahedron":
        return simplex_moment((a, b, c))
    if element == "Hexahedron":
        return line_moment(a) * line_moment(b) * line_moment(c)
    if element == "Prism":
        return simplex_moment((a, b)) * line_moment(c)
    if element == "Pyramid":
        # square section [-(1-w), 1-w]^2 at height w:
        # 4/((a+1)(b+1)) * int_0^1 (1-w)^(a+b+2) w^c dw, the integral being a Beta function
        if a % 2 or b % 2:
            return Fraction(0)
        beta = Fraction(math.factorial(a + b + 2) * math.factorial(c),
                        math.factorial(a + b + c + 3))
        return Fraction(4, (a + 1) * (b + 1)) * beta
    raise KeyError(element)


def exact_singular_moment(element, a, b):
    """Integral of u^a v^b / r for total degree <= 3, r the distance from node 1, from the
    collapsed maps about node 1, which leave smooth one-dimensional integrals with closed
    forms (float precision is ample for 17-digit rules):
      triangle, u = s(1-t), v = s t: 1/(a+b+1) int_0^1 (1-t)^a t^b / rho(t) dt,
        rho(t) = sqrt(2t^2 - 2t + 1); L_k = int_0^1 t^k / rho: L_0 = sqrt(2) ln(1+sqrt(2)),
        L_1 = L_0/2, 2k L_k = 1 + (2k-1) L_(k-1) - (k-1) L_(k-2) (from d/dt t^(k-1) rho);
      quadrangle, U = u+1 = 2s, V = v+1 = 2st on the half U >= V (the other half swaps a, b):
        int int 2 (2s-1)^a (2st-1)^b / sqrt(1+t^2) ds dt; K_j = int_0^1 t^j / sqrt(1+t^2):
        K_0 = ln(1+sqrt(2)), K_1 = sqrt(2) - 1, K_j = sqrt(2)/j - (j-1)/j K_(j-2)."""
    if a + b > 3:
        raise ValueError("singular moments are known up to degree 3")
    l = math.log(1.0 + math.sqrt(2.0))
    if element == "Triangle":
        L = [math.sqrt(2.0) * l, math.sqrt(2.0) * l / 2]
        for k in range(2, a + b + 1):
            L.append((1.0 + (2 * k - 1) * L[k - 1] - (k - 1) * L[k - 2]) / (2 * k))
        # (1-t)^a t^b = sum_i C(a,i) (-1)^i t^(i+b)
        total = sum(math.comb(a, i) * (-1) ** i * L[i + b] for i in range(a + 1))
        return total / (a + b + 1)
    K = [l, math.sqrt(2.0) - 1.0]
    for j in range(2, 4):
        K.append(math.sqrt(2.0) / j - (j - 1) / j * K[j - 2])

    def half(a, b):
        # (2st-1)^b = sum_j C(b,j) 2^j s^j t^j (-1)^(b-j); int_0^1 (2s-1)^a s^j ds exactly
        total = 0.0
        for j in range(b + 1):
            s_integral = sum(Fraction(math.comb(a, i) * 2 ** i * (-1) ** (a - i), i + j + 1)
                             for i in range(a + 1))
            total += math.comb(b, j) * 2 ** j * (-1) ** (b - j) * float(s_integral) * K[j]
        return 2.0 * total
    return half(a, b) + half(b, a)


def inside(element, p):
    u, v, w = p
    if element == "Line":
        return -1 <= u <= 1 and v == 0 and w == 0
    if element == "Triangle":
        return u >= 0 and v >= 0 and u + v <= 1 and w == 0
    if element == "Quadrangle":
        return -1 <= u <= 1 and -1 <= v <= 1 and w == 0
    if element == "Tetrahedron":
        return u >= 0 and v >= 0 and w >= 0 and u + v + w <= 1
    if element == "Hexahedron":
        return all(-1 <= x <= 1 for x in p)
    if element == "Prism":
        return u >= 0 and v >= 0 and u + v <= 1 and -1 <= w <= 1
    if element == "Pyramid":
        return 0 <= w <= 1 and abs(u) <= 1 - w and abs(v) <= 1 - w
    raise KeyError(element)


def monomials(dim, degree):
    for d in range(degree + 1):
        for a in range(d + 1):
            if dim == 1:
                if a == d:
                    yield (a, 0, 0)
                continue
            for b in range(d - a + 1):
                c = d - a - b
                if dim == 2 and c:
                    continue
                yield (a, b, c)


# ---------------------------------------------------------------------------------------------
# Rules
# ---------------------------------------------------------------------------------------------

def read_data_file(path):
    """One published rule: header keys and rows of literal strings (u, v, w, weight)."""
    rule = {"sources": [], "notes": [], "rows": []}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if line.startswith("#"):
                key, _, value = line[1:].strip().partition(":")
                value = value.strip()
                if key == "element":
                    rule["element"] = value.capitalize()
                elif key == "number of points":
                    rule["points"] = int(value)
                elif key == "degree of exactness":
                    rule["degree"] = int(value.split()[0])
                elif key == "source":
                    rule["sources"].append(value)
                elif key == "negative weights":
                    rule["negative"] = int(value)
                elif key == "modified":
                    rule["modified"] = True
                    rule["note"] = value.partition(";")[0]
                continue
            fields = line.split()
            if len(fields) != 4:
                raise ValueError("%s: a row needs u v w weight: %r" % (path, line))
            rule["rows"].append(tuple(fields))
    for key in ("element", "points", "degree", "negative"):
        if key not in rule:
            raise ValueError("%s: header line '%s' missing" % (path, key))
    if rule["element"] not in ELEMENTS:
        raise ValueError("%s: unknown element %r" % (path, rule["element"]))
    if len(rule["rows"]) != rule["points"]:
        raise ValueError("%s: %d rows for %d points" % (path, len(rule["rows"]), rule["points"]))
    dim = ELEMENTS[rule["element"]][0]
    # keep the coordinates the element uses; the others must be 0
    rows = []
    for r in rule["rows"]:
        if any(Fraction(x) != 0 for x in r[dim:3]):
            raise ValueError("%s: unused coordinate not 0 in %r" % (path, r))
        rows.append(r[:dim] + (r[3],))
    rule["rows"] = rows
    rule.setdefault("modified", False)
    rule["file"] = os.path.basename(path)
    rule["source"] = "; ".join(rule["sources"])
    return rule


def printed_rule(entry):
    rule = dict(entry)
    rule["points"] = len(rule["rows"])
    rule["source"] = PRINTED_SOURCE
    rule["negative"] = None
    rule["file"] = None
    return rule


def rule_name(rule):
    return "Gauss%s%s%d" % ("Modified" if rule["modified"] else "", rule["element"],
                            rule["points"])


def point_of(rule, row):
    dim = ELEMENTS[rule["element"]][0]
    p = [Fraction(x) for x in row[:dim]] + [Fraction(0)] * (3 - dim)
    return p, Fraction(row[dim])


def tolerance(rule):
    """Largest error the printed digits allow: a constant may be off by one unit in its last
    digit (rounded or truncated), |coordinates| <= 1, and a monomial of degree d has |value| <= 1
    and a gradient of 1-norm <= d; plus 1e-14 (scaled by sum|w| / measure) for evaluating the
    sums in double precision."""
    dim, measure = ELEMENTS[rule["element"]]
    bound = Fraction(0)
    sum_abs = Fraction(0)
    for row in rule["rows"]:
        dw = last_place(row[dim])
        dx = max(last_place(x) for x in row[:dim])
        if "coordinate_accuracy" in rule:
            dx = max(dx, rule["coordinate_accuracy"])
        w = abs(Fraction(row[dim]))
        bound += dw + w * rule["degree"] * dx
        sum_abs += w
    value = float(bound) + 1e-14 * float(sum_abs / measure)
    return float("%.1e" % (value * 1.05))  # a round figure just above the bound


def check_rule(rule):
    """Returns (ok, summary line)."""
    element = rule["element"]
    dim, measure = ELEMENTS[element]
    name = rule_name(rule)
    pts = [point_of(rule, row) for row in rule["rows"]]
    tol = tolerance(rule)
    rule["tolerance"] = tol
    problems = []

    outside = [i for i, (p, _) in enumerate(pts) if not inside(element, p)]
    if outside:
        problems.append("points outside the element: %s" % outside)
    negative = sum(1 for _, w in pts if w < 0)
    rule["negative_count"] = negative
    if rule["negative"] is not None and negative != rule["negative"]:
        problems.append("%d negative weights, header says %d" % (negative, rule["negative"]))

    def error(a, b, c):
        if rule["modified"]:
            s = sum(float(w) * float(p[0]) ** a * float(p[1]) ** b for p, w in pts)
            return abs(s - exact_singular_moment(element, a, b))
        s = sum(w * p[0] ** a * p[1] ** b * p[2] ** c for p, w in pts)
        return abs(float(s - exact_moment(element, a, b, c)))

    sum_error = error(0, 0, 0) if rule["modified"] else abs(float(sum(w for _, w in pts) - measure))
    if sum_error > tol:
        problems.append("weights sum off by %.1e" % sum_error)
    worst = 0.0
    for (a, b, c) in monomials(dim, rule["degree"]):
        e = error(a, b, c)
        worst = max(worst, e)
        if e > tol:
            problems.append("u^%d v^%d w^%d off by %.1e" % (a, b, c, e))
    next_degree = "-"
    if not rule["modified"]:
        nxt = max(error(a, b, c) for (a, b, c) in monomials(dim, rule["degree"] + 1)
                  if a + b + c == rule["degree"] + 1)
        next_degree = "%.1e" % nxt
        if nxt <= tol:
            problems.append("also exact at degree %d" % (rule["degree"] + 1))
    line = ("%-26s %3d points degree %2d  |sum-measure| %.1e  max error %.1e  tol %.1e  "
            "degree+1 %s  negative %d  %s" % (name, rule["points"], rule["degree"], sum_error,
                                              worst, tol, next_degree, negative,
                                              "ok" if not problems else "FAILED"))
    for p in problems:
        line += "\n    " + p
    return not problems, line


# ---------------------------------------------------------------------------------------------
# Header
# ---------------------------------------------------------------------------------------------

def wrap_comment(text, width=98, indent="// "):
    words = text.split()
    lines, cur = [], ""
    for word in words:
        if cur and len(indent) + len(cur) + 1 + len(word) > width:
            lines.append(indent + cur)
            cur = word
        else:
            cur = word if not cur else cur + " " + word
    if cur:
        lines.append(indent + cur)
    return lines


def c_literal(text):
    if Fraction(text) == 0:
        return "0."
    return text


def array_lines(name, values):
    out = ["static const double %s[%d] = {" % (name, len(values))]
    per_line = 4
    for i in range(0, len(values), per_line):
        chunk = values[i:i + per_line]
        out.append("  " + ", ".join(c_literal(v) for v in chunk) + ",")
    out[-1] = out[-1].rstrip(",")
    out.append("};")
    return out


def rule_block(rule):
    dim = ELEMENTS[rule["element"]][0]
    name = rule_name(rule)
    kind = "modified rule for f/r, " if rule["modified"] else ""
    head = "%s, %d point%s, %sdegree %d" % (rule["element"], rule["points"],
                                            "s" if rule["points"] > 1 else "", kind,
                                            rule["degree"])
    text = "%s. Source: %s (%s)." % (head, rule["source"], digits_phrase(rule))
    if rule.get("note"):
        text += " Note: %s." % rule["note"]
    if rule["negative_count"]:
        text += " Negative weights: %d." % rule["negative_count"]
    out = wrap_comment(text)
    for k, coord in enumerate("uvw"[:dim]):
        out += array_lines("%s_%s" % (name, coord), [row[k] for row in rule["rows"]])
    out += array_lines("%s_weight" % name, [row[dim] for row in rule["rows"]])
    return out


HEADER_TOP = """\
// geometry/GaussRuleData.h: the constants of the tabulated integration rules.
// Generated by geometry/cubature/make_gauss_tables.py from geometry/cubature/data/ and the
// rules printed in the rule table; do not edit by hand, rerun the script.
// State: constants only.  Errors: none.
// Per rule Gauss<Element><NbrPoints> (Gauss<Modified><Element><NbrPoints> for the rules with
// the 1/r factor): arrays _u, _v, _w (only the coordinates the element uses) and _weight,
// indexed by the point number. Coordinates are on the reference elements: line [-1,1],
// triangle (0,0),(1,0),(0,1), quadrangle [-1,1]^2, tetrahedron (0,0,0),(1,0,0),(0,1,0),(0,0,1),
// hexahedron [-1,1]^3, prism triangle x [-1,1], pyramid base [-1,1]^2 at w = 0, apex (0,0,1).
// GaussRuleData_List at the end names every rule with its degree and the exactness
// tolerance that its printed digits allow, for the tests.
#ifndef KESTRUM_GAUSSRULEDATA_H
#define KESTRUM_GAUSSRULEDATA_H
"""

LIST_TOP = """\
// One row per rule above. Degree: every monomial of total degree <= Degree is integrated
// exactly (for the modified rules: f/r for f of degree <= Degree) within Tolerance, the error
// that the printed digits of the rule allow. Unused coordinates are null.
struct GaussRuleData_S {
  const char *Name;
  const char *Element;   // "Line", "Triangle", "Quadrangle", "Tetrahedron", "Hexahedron",
                         // "Prism", "Pyramid"
  int Modified;          // 1: weights include 1/r, r the distance from node 1
  int NbrPoints;
  int Degree;
  double Tolerance;
  const double *u, *v, *w, *weight;
};
"""


def write_header(rules, path):
    out = [HEADER_TOP]
    for rule in rules:
        out += rule_block(rule)
        out.append("")
    out.append(LIST_TOP.rstrip("\n"))
    cells = []
    for rule in rules:
        name = rule_name(rule)
        dim = ELEMENTS[rule["element"]][0]
        coords = [name + "_" + c if k < dim else "nullptr" for k, c in enumerate("uvw")]
        cells.append(['"%s",' % name, '"%s",' % rule["element"],
                      "%d," % (1 if rule["modified"] else 0), "%d," % rule["points"],
                      "%d," % rule["degree"], "%.1e," % rule["tolerance"],
                      coords[0] + ",", coords[1] + ",", coords[2] + ",", name + "_weight"])
    titles = ["Name", "Element", "Modified", "NbrPoints", "Degree", "Tolerance", "u", "v", "w",
              "weight"]
    widths = [max(len(t), max(len(c[k]) for c in cells)) for k, t in enumerate(titles)]
    out.append("//  " + " ".join(t.ljust(w) for t, w in zip(titles, widths)).rstrip())
    out.append("static const GaussRuleData_S GaussRuleData_List[] = {")
    for c in cells:
        out.append("  { " + " ".join(x.ljust(w) for x, w in zip(c, widths)).rstrip() + " },")
    out.append("};")
    out.append("static const int GaussRuleData_NbrRules =")
    out.append("  (int)(sizeof(GaussRuleData_List) / sizeof(GaussRuleData_List[0]));")
    out.append("")
    out.append("#endif")
    text = "\n".join(out) + "\n"
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    output = DEFAULT_OUTPUT
    if len(argv) == 3 and argv[1] == "--output":
        output = argv[2]
    elif len(argv) != 1:
        sys.stderr.write("usage: make_gauss_tables.py [--output FILE]\n")
        return 2
    rules = []
    try:
        for name in DATA_FILES:
            rules.append(read_data_file(os.path.join(DATA_DIR, name)))
    except (OSError, ValueError) as e:
        sys.stderr.write("make_gauss_tables: %s\n" % e)
        return 1
    rules += [printed_rule(entry) for entry in PRINTED]
    order = ["Line", "Triangle", "Quadrangle", "Tetrahedron", "Hexahedron", "Prism", "Pyramid"]
    rules.sort(key=lambda r: (r["modified"], order.index(r["element"]), r["points"]))
    ok = True
    for rule in rules:
        good, line = check_rule(rule)
        print(line)
        ok = ok and good
    if not ok:
        sys.stderr.write("make_gauss_tables: a rule failed its check; nothing written\n")
        return 1
    write_header(rules, os.path.normpath(output))
    print("wrote %s (%d rules)" % (os.path.normpath(output), len(rules)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
