#!/usr/bin/python3
"""A stand-in front end for the tests: a monitor or a OneLab server at the far end of the
solver's socket link. Standard library only; its frame codec and its reader and writer of
the "1.05" parameter text are its own.

    frontend_peer.py PORTFILE RECORDFILE [options]

Listens on 127.0.0.1 (a free port chosen by the kernel), writes the port to PORTFILE, accepts
one connection and writes one line per frame it receives to RECORDFILE: "TYPE LENGTH HEXBODY"
("-" for an empty body). It ends when the connection ends, or at the deadline.

A frame that carries a parameter (types 23, 24 and 25) gets, after those three fields, the
parameter as the peer's own reader of the "1.05" text decodes it: blank-separated KEY=HEX
tokens, HEX being the value's bytes in hexadecimal. Keys: version, type, name, label, help,
keepUnchanged, changed, visible, readOnly; attribute (key NUL text) and client, repeated;
a number's value, min, max, step, index, choice (repeated) and choiceLabel (value NUL label);
a string's value, kind and choice; a region's member (repeated), dimension and choiceSet (the
names joined by NUL); a function's entry (key NUL text) and choiceMap (key NUL text NUL ...).
Reals are written as Python's repr of the value read. A text refused by the reader (another
version, an unknown type word) gets the one token "refused=".

Options:
  --deadline S         end after S seconds whatever happens (default 60)
  --close-at-once      accept, then close
  --close-after N      close after N frames
  --number NAME=VALUE  a number parameter held by the peer (repeatable, kept in order)
  --string NAME=VALUE  a string parameter held by the peer (repeatable)
  --answer MODE        the answer to a query (types 24 and 25): normal, info, never, late,
                       type13, bigendian, cut-header, cut-body, huge, neg-length, neg-type,
                       refused
  --delay S            the wait before a late answer
  --region NAME=A,B,.. a region parameter held by the peer (repeatable; no names: "NAME=")

OneLab-server mode:
  --server             what the solver sets replaces the held parameter of that kind and name
                       (or joins them), so that a later query returns it; held parameters are
                       answered in the full text form (reals as %g)
  --set-after NAME=VALUE:TRIGGER:K
                       once the solver has set the parameter TRIGGER K times, the held string
                       NAME takes VALUE (made when absent); implies --server (repeatable)
"""

import os
import re
import socket
import struct
import sys
import time

START, STOP, INFO, WARNING, ERROR, PROGRESS = 1, 2, 10, 11, 12, 13
PARAMETER, QUERY, QUERY_ALL, QUERY_END = 23, 24, 25, 26


def usage(text):
    sys.stderr.write("frontend_peer.py: %s\n" % text)
    sys.exit(2)


def parse_options(argv):
    if len(argv) < 3:
        usage("PORTFILE and RECORDFILE are needed")
    opts = {"portfile": argv[1], "record": argv[2], "deadline": 60.0, "close_at_once": False,
            "close_after": None, "params": [], "answer": "normal", "delay": 0.0,
            "server": False, "set_after": []}
    args = argv[3:]
    i = 0
    while i < len(args):
        a = args[i]
        if a == "--close-at-once":
            opts["close_at_once"] = True
            i += 1
            continue
        if a == "--server":
            opts["server"] = True
            i += 1
            continue
        if i + 1 >= len(args):
            usage("option %s needs a value" % a)
        v = args[i + 1]
        if a == "--deadline":
            opts["deadline"] = float(v)
        elif a == "--close-after":
            opts["close_after"] = int(v)
        elif a in ("--number", "--string", "--region"):
            name, sep, value = v.partition("=")
            if not sep:
                usage("%s wants NAME=VALUE" % a)
            opts["params"].append((a[2:], name, value))
        elif a == "--set-after":
            change, sep, rest = v.partition("=")
            parts = rest.rsplit(":", 2)
            if not sep or len(parts) != 3 or not parts[2].isdigit():
                usage("--set-after wants NAME=VALUE:TRIGGER:K")
            opts["set_after"].append({"name": change, "value": parts[0], "trigger": parts[1],
                                      "after": int(parts[2])})
            opts["server"] = True
        elif a == "--answer":
            opts["answer"] = v
        elif a == "--delay":
            opts["delay"] = float(v)
        else:
            usage("unknown option %s" % a)
        i += 2
    return opts


# The parameter text: every field followed by a NUL byte.
def parameter_text(kind, name, value, version="1.05"):
    fields = [version, kind, name, "", "", "0", "1", "1", "0", "0", "0"]
    if kind == "number":
        fields += [repr(float(value)), "-1e+200", "1e+200", "0", "0", "0", "0"]
    elif kind == "region":
        names = sorted(set(n for n in value.split(",") if n))
        fields += [str(len(names))] + names + ["-1", "0"]
    else:
        fields += [value, "generic", "0"]
    return b"".join(f.encode() + b"\0" for f in fields)


def query_fields(body):
    parts = body.split(b"\0")
    while len(parts) < 3:
        parts.append(b"")
    return parts[0].decode(errors="replace"), parts[1].decode(errors="replace"), \
        parts[2].decode(errors="replace")


# --- the "1.05" parameter text, the peer's own reader and writer ------------------------------

TYPES = ("number", "string", "region", "function")
INT_RE = re.compile(rb"\s*[+-]?\d+")
REAL_RE = re.compile(rb"\s*[+-]?(inf(inity)?|nan|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)", re.I)


class Fields:
    """Walks a text field by field: a field ends at a NUL byte or at the end of the text; once
    the text is used up every field reads empty."""

    def __init__(self, body):
        self.body = body
        self.at = 0

    def used_up(self):
        return self.at is None

    def text(self):
        if self.at is None:
            return b""
        end = self.body.find(b"\0", self.at)
        if end < 0:
            field, self.at = self.body[self.at:], None
        else:
            field, self.at = self.body[self.at:end], end + 1
        return field

    def integer(self):
        m = INT_RE.match(self.text())
        return int(m.group(0)) if m else 0

    def real(self):
        m = REAL_RE.match(self.text())
        return float(m.group(0)) if m else 0.0

    def count(self):
        """An entry count; the entries cannot outnumber the bytes left, so a huge count is
        cut to what the text can still hold."""
        n = self.integer()
        left = 0 if self.at is None else len(self.body) - self.at + 1
        return max(0, min(n, left))


def decode(body):
    """The parameter of a "1.05" text as a dict, None when the text is refused."""
    f = Fields(body)
    version = f.text()
    if version != b"1.05":
        return None
    kind = f.text().decode(errors="replace")
    if kind not in TYPES:
        return None
    p = {"version": "1.05", "type": kind, "name": f.text(), "label": f.text(), "help": f.text()}
    for flag in ("keepUnchanged", "changed", "visible", "readOnly"):
        p[flag] = 1 if f.integer() else 0
    p["attributes"] = [(f.text(), f.text()) for _ in range(f.count())]
    p["clients"] = [f.text() for _ in range(f.count())]
    if kind == "number":
        for key in ("value", "min", "max", "step"):
            p[key] = f.real()
        p["index"] = f.integer()
        p["choices"] = [f.real() for _ in range(f.count())]
        p["labels"] = [(f.real(), f.text()) for _ in range(f.count())]
    elif kind == "string":
        p["value"], p["kind"] = f.text(), f.text()
        p["choices"] = [f.text() for _ in range(f.count())]
    elif kind == "region":
        p["value"] = sorted(set(f.text() for _ in range(f.count())))
        p["dimension"] = f.integer()
        p["choices"] = [sorted(set(f.text() for _ in range(f.count())))
                        for _ in range(f.count())]
    else:
        p["value"] = [(f.text(), f.text()) for _ in range(f.count())]
        p["choices"] = [[(f.text(), f.text()) for _ in range(f.count())]
                        for _ in range(f.count())]
    return p


def new_parameter(kind, name, value=None):
    """A parameter with the fields of a new one; value as the option gives it."""
    p = {"version": "1.05", "type": kind, "name": name.encode(), "label": b"", "help": b"",
         "keepUnchanged": 0, "changed": 1, "visible": 1, "readOnly": 0, "attributes": [],
         "clients": []}
    if kind == "number":
        p.update(value=float(value or 0), min=-1e200, max=1e200, step=0.0, index=0,
                 choices=[], labels=[])
    elif kind == "string":
        p.update(value=(value or "").encode(), kind=b"generic", choices=[])
    elif kind == "region":
        p.update(value=sorted(set(n.encode() for n in (value or "").split(",") if n)),
                 dimension=-1, choices=[])
    else:
        p.update(value=[], choices=[])
    return p


def encode(p):
    """The "1.05" text of a parameter dict: every field followed by a NUL byte."""
    def real(v):
        return ("%g" % v).encode()

    def blank(t):
        return t.replace(b"\0", b" ")

    fields = [b"1.05", p["type"].encode(), blank(p["name"]), blank(p["label"]), blank(p["help"])]
    fields += [str(p[k]).encode() for k in ("keepUnchanged", "changed", "visible", "readOnly")]
    attributes = sorted(dict(p["attributes"]).items())
    fields.append(str(len(attributes)).encode())
    for k, v in attributes:
        fields += [blank(k), blank(v)]
    clients = sorted(set(p["clients"]))
    fields += [str(len(clients)).encode()] + [blank(c) for c in clients]
    if p["type"] == "number":
        fields += [real(p[k]) for k in ("value", "min", "max", "step")]
        fields += [str(p["index"]).encode(), str(len(p["choices"])).encode()]
        fields += [real(c) for c in p["choices"]]
        labels = sorted(dict(p["labels"]).items())
        fields.append(str(len(labels)).encode())
        for v, t in labels:
            fields += [real(v), blank(t)]
    elif p["type"] == "string":
        fields += [blank(p["value"]), blank(p["kind"]), str(len(p["choices"])).encode()]
        fields += [blank(c) for c in p["choices"]]
    elif p["type"] == "region":
        fields += [str(len(p["value"])).encode()] + [blank(n) for n in p["value"]]
        fields += [str(p["dimension"]).encode(), str(len(p["choices"])).encode()]
        for names in p["choices"]:
            fields += [str(len(names)).encode()] + [blank(n) for n in names]
    else:
        entries = sorted(dict(p["value"]).items())
        fields.append(str(len(entries)).encode())
        for k, v in entries:
            fields += [blank(k), blank(v)]
        fields.append(str(len(p["choices"])).encode())
        for choice in p["choices"]:
            choice = sorted(dict(choice).items())
            fields.append(str(len(choice)).encode())
            for k, v in choice:
                fields += [blank(k), blank(v)]
    return b"".join(f + b"\0" for f in fields)


def record_tokens(p):
    """The record's KEY=HEX tokens of a decoded parameter (None: refused)."""
    if p is None:
        return ["refused="]
    out = []

    def put(key, value):
        if isinstance(value, float):
            value = repr(value)
        if isinstance(value, (int, str)):
            value = str(value).encode()
        out.append("%s=%s" % (key, value.hex()))

    for key in ("version", "type", "name", "label", "help", "keepUnchanged", "changed",
                "visible", "readOnly"):
        put(key, p[key])
    for k, v in p["attributes"]:
        put("attribute", k + b"\0" + v)
    for c in p["clients"]:
        put("client", c)
    if p["type"] == "number":
        for key in ("value", "min", "max", "step", "index"):
            put(key, p[key])
        for c in p["choices"]:
            put("choice", c)
        for v, t in p["labels"]:
            put("choiceLabel", repr(v).encode() + b"\0" + t)
    elif p["type"] == "string":
        put("value", p["value"])
        put("kind", p["kind"])
        for c in p["choices"]:
            put("choice", c)
    elif p["type"] == "region":
        for n in p["value"]:
            put("member", n)
        put("dimension", p["dimension"])
        for names in p["choices"]:
            put("choiceSet", b"\0".join(names))
    else:
        for k, v in p["value"]:
            put("entry", k + b"\0" + v)
        for choice in p["choices"]:
            put("choiceMap", b"\0".join(k + b"\0" + v for k, v in choice))
    return out


class Store:
    """The parameters that the peer holds in its OneLab-server mode, in the order they came."""

    def __init__(self, opts):
        self.held = [new_parameter(kind, name, value) for kind, name, value in opts["params"]]
        self.set_after = opts["set_after"]
        self.sets = {}

    def find(self, kind, name):
        for p in self.held:
            if p["type"] == kind and p["name"] == name:
                return p
        return None

    def put(self, p):
        for i, q in enumerate(self.held):
            if q["type"] == p["type"] and q["name"] == p["name"]:
                self.held[i] = p
                return
        self.held.append(p)

    def solver_set(self, p):
        self.put(p)
        n = self.sets.get(p["name"], 0) + 1
        self.sets[p["name"]] = n
        for change in self.set_after:
            if change["trigger"].encode() == p["name"] and change["after"] == n:
                q = self.find("string", change["name"].encode())
                if q is None:
                    q = new_parameter("string", change["name"])
                    self.held.append(q)
                q["value"] = change["value"].encode()


class Link:
    def __init__(self, conn, deadline):
        self.conn = conn
        self.deadline = deadline

    def remaining(self):
        return self.deadline - time.monotonic()

    def recv_exact(self, n):
        """n bytes, or None when the connection ends first (or the deadline passes)."""
        data = b""
        while len(data) < n:
            left = self.remaining()
            if left <= 0:
                return None
            self.conn.settimeout(left)
            try:
                chunk = self.conn.recv(min(n - len(data), 1 << 20))
            except (socket.timeout, OSError):
                return None
            if not chunk:
                return None
            data += chunk
        return data

    def read_frame(self):
        head = self.recv_exact(8)
        if head is None:
            return None
        order = "<"
        ftype, length = struct.unpack("<ii", head)
        if ftype > 65535 or ftype < -65535:
            order = ">"
            ftype, length = struct.unpack(">ii", head)
        if length < 0:
            return (ftype, length, b"")
        body = self.recv_exact(length) if length else b""
        if body is None:
            return None
        return (ftype, length, body)

    def send(self, data):
        try:
            self.conn.sendall(data)
        except OSError:
            pass

    def send_frame(self, ftype, body, order="<"):
        self.send(struct.pack(order + "ii", ftype, len(body)) + body)

    def half_close(self):
        try:
            self.conn.shutdown(socket.SHUT_WR)
        except OSError:
            pass


def answer(link, opts, store, ftype, body):
    mode = opts["answer"]
    _, kind, name = query_fields(body)
    held = [p for p in opts["params"] if p[0] == kind]
    order = "<"
    if mode == "never":
        return
    if mode == "late":
        time.sleep(opts["delay"])
    if mode == "bigendian":
        order = ">"
    if mode == "info":
        link.send_frame(INFO, b"not found")
    elif mode == "type13":
        link.send_frame(PROGRESS, b"busy")
    elif mode == "cut-header":
        link.send(struct.pack("<ii", PARAMETER, 200)[:3])
        link.half_close()
    elif mode == "cut-body":
        link.send(struct.pack("<ii", PARAMETER, 200) + b"x" * 20)
        link.half_close()
    elif mode == "huge":
        link.send(struct.pack("<ii", PARAMETER, 2147483647) + b"y" * 10)
        link.half_close()
    elif mode == "neg-length":
        link.send(struct.pack("<ii", PARAMETER, -5))
    elif mode == "neg-type":
        link.send(struct.pack("<ii", -PARAMETER, 0))
    elif mode == "refused":
        link.send_frame(PARAMETER, parameter_text(kind or "number", name, "1", version="1.04"))
    elif store is not None and ftype == QUERY:
        p = store.find(kind, (body.split(b"\0") + [b"", b""])[2])
        if p is not None:
            link.send_frame(PARAMETER, encode(p), order)
        else:
            link.send_frame(INFO, b"not found", order)
    elif store is not None:
        for p in store.held:
            if p["type"] == kind:
                link.send_frame(QUERY_ALL, encode(p), order)
        link.send_frame(QUERY_END, b"", order)
    elif ftype == QUERY:
        for p in held:
            if p[1] == name:
                link.send_frame(PARAMETER, parameter_text(kind, p[1], p[2]), order)
                return
        link.send_frame(INFO, b"not found", order)
    else:
        for p in held:
            link.send_frame(QUERY_ALL, parameter_text(kind, p[1], p[2]), order)
        link.send_frame(QUERY_END, b"", order)


def write_port(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.rename(tmp, path)


def main():
    opts = parse_options(sys.argv)
    deadline = time.monotonic() + opts["deadline"]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    record = open(opts["record"], "w")
    write_port(opts["portfile"], listener.getsockname()[1])
    listener.settimeout(max(deadline - time.monotonic(), 0.01))
    try:
        conn, _ = listener.accept()
    except (socket.timeout, OSError):
        return 0
    listener.close()
    if opts["close_at_once"]:
        conn.close()
        return 0
    link = Link(conn, deadline)
    store = Store(opts) if opts["server"] else None
    count = 0
    while True:
        frame = link.read_frame()
        if frame is None:
            break
        ftype, length, body = frame
        line = "%d %d %s" % (ftype, length, body.hex() if body else "-")
        decoded = None
        if ftype in (PARAMETER, QUERY, QUERY_ALL):
            decoded = decode(body)
            line += " " + " ".join(record_tokens(decoded))
        record.write(line + "\n")
        record.flush()
        count += 1
        if opts["close_after"] is not None and count >= opts["close_after"]:
            break
        if length < 0:
            break
        if store is not None and ftype == PARAMETER and decoded is not None:
            store.solver_set(decoded)
        if ftype in (QUERY, QUERY_ALL):
            answer(link, opts, store, ftype, body)
    conn.close()
    record.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
