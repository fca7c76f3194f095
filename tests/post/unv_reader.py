#!/usr/bin/python3
# tests/post/unv_reader.py: an independent reader of analysis datasets 2414 of universal
# files, text or binary, made from the layout alone (standard library only). Every field is
# checked against its format; the fields that vary are printed, one "key value" line each, for
# the calling test to compare:
#   dataset <n> <text|binary>
#   time, dtime (floats; text "nan"/"inf" as the C library wrote them), timestep, stepdbl,
#   stepint                                       (text: the five lines in front)
#   block, blocklength, blockend, endoffset, at, length, end    (binary: positions)
#   location, name, words (binary: words that spell the name), transient (text: c, time),
#   step (c + 1), headtime
#   element <number> <nodes>, node <number>, value <x> <y> <z>  (binary: the float32 values)
# A field out of its format ends the reader with "error: ..." on stderr and status 1.
# Usage: unv_reader.py text|binary FILE [OFFSET]  (binary: the first block at OFFSET)
import re
import struct
import sys


class Bad(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Bad(what)


# --- text --------------------------------------------------------------------------------------

E94 = re.compile(r'^ *-?\d\.\d{4}E[+-]\d{2,3}$')
E135 = re.compile(r'^ *-?\d\.\d{5}E[+-]\d{2,3}$')
NONFINITE = re.compile(r'^ *-?(NAN|INF)$')


def e94(text, what):
    """A "%9.4E" field; its value (or the non-finite word)."""
    need(len(text) >= 9, what + ': narrower than 9')
    if NONFINITE.match(text):
        return text.strip().lower()
    need(E94.match(text), what + ': not %9.4E: ' + repr(text))
    v = float(text)
    need('%9.4E' % v == text, what + ': not as %9.4E writes it: ' + repr(text))
    return v


def i10(text, what):
    need(len(text) == 10 and re.match(r'^ *-?\d+$', text), what + ': not %10i: ' + repr(text))
    return int(text)


def fmt(v):
    return v if isinstance(v, str) else repr(v)


def value_line(line, what):
    """Three 13-character fields, split by width."""
    need(len(line) == 39, what + ': not three 13-character fields: ' + repr(line))
    out = []
    for k in range(3):
        field = line[13 * k:13 * k + 13]
        need(E135.match(field), what + ': not %13.5E: ' + repr(field))
        v = float(field)
        need('%13.5E' % v == field, what + ': not as %13.5E writes it: ' + repr(field))
        out.append(v)
    return out


def prefixed(line, prefix, what):
    need(line.startswith(prefix), what + ': expected ' + repr(prefix) + ', got ' + repr(line))
    return line[len(prefix):]


def read_text(data):
    need(data.endswith('\n'), 'the file does not end with a new line')
    lines = data[:-1].split('\n')
    at, n, out = 0, 0, []

    def take():
        nonlocal at
        need(at < len(lines), 'the file ends inside a dataset')
        at += 1
        return lines[at - 1]

    while at < len(lines):
        if lines[at] == '' and n > 0:  # the separator in front of an appended dataset
            at += 1
            continue
        out.append('dataset %d text' % n)
        out.append('time ' + fmt(e94(prefixed(take(), 'Time: ', 'line 1'), 'Time')))
        out.append('dtime ' + fmt(e94(prefixed(take(), 'DTime: ', 'line 2'), 'DTime')))
        out.append('timestep %d' % i10(prefixed(take(), 'TimeStep: ', 'line 3'), 'TimeStep'))
        out.append('stepdbl ' + fmt(e94(prefixed(take(), 'TimeStepNb,dbl: ', 'line 4'), 'TimeStepNb,dbl')))
        c = i10(prefixed(take(), 'TimeStepNb,int: ', 'line 5'), 'TimeStepNb,int')
        out.append('stepint %d' % c)
        for expected in ['    -1', '  2414', '         3', '']:
            need(take() == expected, 'dataset head: expected ' + repr(expected))
        loc = take()
        need(loc in ('         1', '         3'), 'location: ' + repr(loc))
        location = int(loc)
        out.append('location %d' % location)
        name = prefixed(take(), 'RESULT_NAME_KEY ', 'name line')
        need(name.endswith(' '), 'name line: no blank after the name')
        out.append('name ' + name[:-1])
        m = re.match(r'^TRANSIENT: TimeStep:(-?\d+), Time:(.*)$', take())
        need(m, 'TRANSIENT line')
        out.append('transient %d %s' % (int(m.group(1)), fmt(e94(m.group(2), 'TRANSIENT time'))))
        for k in range(3):
            need(take() == '', 'empty line %d after TRANSIENT' % (k + 1))
        need(take() == '         3         4         2        95         2         3', 'first integer record')
        r = take()
        need(len(r) == 80, 'second integer record: width')
        ints = [i10(r[10 * k:10 * k + 10], 'second integer record') for k in range(8)]
        need(ints[:6] == [1, 0, 1, 1, 0, 0] and ints[7] == 0, 'second integer record: fixed fields')
        out.append('step %d' % ints[6])
        need(take() == '       500         0', 'third integer record')
        r = take()
        zero = '  0.00000E+00'
        need(r.startswith('  ') and r.endswith(zero * 5) and len(r) >= 2 + 9 + 5 * 13,
             'first real record: ' + repr(r))
        out.append('headtime ' + fmt(e94(r[2:-5 * 13], 'first real record')))
        need(take() == zero * 6, 'second real record')
        while True:
            r = take()
            if r == '    -1':
                break
            if location == 3:
                need(len(r) == 40, 'element record: width: ' + repr(r))
                number = i10(r[0:10], 'element number')
                need(r[10:20] == '         1', 'element record: field 2')
                nodes = i10(r[20:30], 'element record: node count')
                need(r[30:40] == '         3', 'element record: field 4')
                out.append('element %d %d' % (number, nodes))
                for k in range(nodes):
                    out.append('value %r %r %r' % tuple(value_line(take(), 'element %d' % number)))
            else:
                need(re.match(r'^-?\d+$', r), 'node number: ' + repr(r))
                out.append('node %d' % int(r))
                out.append('value %r %r %r' % tuple(value_line(take(), 'node ' + r)))
        n += 1
    need(n > 0, 'no dataset')
    return out


# --- binary ------------------------------------------------------------------------------------

class Bytes:
    def __init__(self, f, at):
        self.f, self.at = f, at

    def raw(self, n, what):
        self.f.seek(self.at)
        b = self.f.read(n)
        need(len(b) == n, what + ': the file ends at %d' % (self.at + len(b)))
        self.at += n
        return b

    def i32(self, what):
        return struct.unpack('<i', self.raw(4, what))[0]

    def i64(self, what):
        return struct.unpack('<q', self.raw(8, what))[0]

    def f32(self, what):
        return struct.unpack('<f', self.raw(4, what))[0]

    def ints(self, n, what):
        return list(struct.unpack('<%di' % n, self.raw(4 * n, what)))


def text_record(b, text, what):
    need(b == (text + ' ' * 160)[:160].encode('ascii'), what + ': ' + repr(b))


def spelled_name(b):
    """The name of the result-name record and the number of words spelling it."""
    key = 'RESULT_NAME_KEY '
    words = [b[k:k + 4].decode('ascii') for k in range(0, 160, 4)]
    spelt = ''.join(w[0:2] for w in words[:8])
    need(spelt == key, 'name record: the key is spelled ' + repr(spelt))
    for w in words[:8]:
        need(w[2:] == '  ', 'name record: key word ' + repr(w))
    name, used, ended = '', 0, False
    for w in words[8:]:
        if w == '    ':
            ended = True
            continue
        need(not ended, 'name record: a word after the blank words')
        need(w[0] != ' ' and w[2:] == '  ', 'name record: word ' + repr(w))
        if w[1] == ' ':
            name += w[0]
            ended = True  # a single character is the last one
        else:
            name += w[0:2]
        used += 1
    return name, used


def read_binary(f, start):
    f.seek(0, 2)
    size = f.tell()
    at, n, out = start, 0, []
    while at < size:
        out.append('dataset %d binary' % n)
        out.append('block %d' % at)
        r = Bytes(f, at)
        need(r.i32('block start') == -1, 'block: leading -1')
        length = r.i64('block length')
        need(length == 100 - 4 - 12, 'block length %d' % length)
        out.append('blocklength %d' % length)
        need(r.i32('block 2473') == 2473, 'block: 2473')
        blockend = r.i64('block end')
        need(blockend == at + 100, 'block end %d for a block at %d' % (blockend, at))
        out.append('blockend %d' % blockend)
        need(r.i32('dataset number') == 2414, 'block: dataset number')
        need(r.i32('result type') == 95, 'block: result type')
        need(r.i64('block +32') == 0 and r.i32('block +40') == 0, 'block: zeros at +32')
        endoffset = r.i64('end offset')
        out.append('endoffset %d' % endoffset)
        need(r.ints(4, 'block +52') == [2473, 0, 0, 0], 'block: 2473, 0, 0, 0')
        need(r.i32('block +68') == 0 and r.i64('block +72') == 0, 'block: zeros at +68')
        need(r.raw(16, 'block +80') == bytes(16), 'block: 16 zero bytes')
        need(r.i32('block end marker') == -1, 'block: final -1')
        s = r.at
        out.append('at %d' % s)
        need(r.i32('dataset start') == -1, 'dataset: leading -1')
        dlength = r.i64('dataset length')
        e = s + 16 + dlength
        out.append('length %d' % dlength)
        out.append('end %d' % e)
        need(endoffset == e - 4, 'end offset %d, the final -1 at %d' % (endoffset, e - 4))
        need(r.i32('dataset number') == 2414, 'dataset: 2414')
        need(r.i32('dataset 3') == 3, 'dataset: 3')
        text_record(r.raw(160, 'first text'), 'FERROVANT FOR NX', 'first text record')
        location = r.i32('location')
        need(location in (1, 3), 'location %d' % location)
        out.append('location %d' % location)
        name, words = spelled_name(r.raw(160, 'name record'))
        out.append('name ' + name)
        out.append('words %d' % words)
        text_record(r.raw(160, 'TRANSIENT'), 'TRANSIENT   ', 'TRANSIENT record')
        text_record(r.raw(160, 'NONE'), 'NONE', 'first NONE record')
        maker = r.raw(160, 'maker')
        need(maker[64:] == b' ' * 96, 'maker record: the blank words')
        maker = maker[:64].decode('ascii')
        need(maker.rstrip(' ') and maker[0] != ' ', 'maker line: empty')
        out.append('maker ' + maker.rstrip(' '))
        text_record(r.raw(160, 'NONE'), 'NONE', 'second NONE record')
        need(r.ints(6, 'first integers') == [3, 4, 2, 95, 2, 3], 'first integer record')
        ints = r.ints(8, 'second integers')
        need(ints[:6] == [1, 0, 1, 1, 0, 0] and ints[7] == 0, 'second integer record: fixed fields')
        out.append('step %d' % ints[6])
        need(r.ints(2, 'third integers') == [500, 0], 'third integer record')
        reals = [r.f32('reals') for k in range(12)]
        out.append('headtime %r' % reals[0])
        need(reals[1:] == [0.0] * 11, 'real records: the zeros')
        need(r.at == s + 1096, 'records start at %d' % r.at)
        while r.at < e - 4:
            number = r.i32('record number')
            if location == 3:
                one, nodes, three = r.ints(3, 'element record %d' % number)
                need(one == 1 and three == 3 and nodes > 0, 'element record %d: 1, %d, 3' % (number, nodes))
                out.append('element %d %d' % (number, nodes))
                for k in range(nodes):
                    out.append('value %r %r %r' % tuple(r.f32('value') for c in range(3)))
            else:
                out.append('node %d' % number)
                out.append('value %r %r %r' % tuple(r.f32('value') for c in range(3)))
        need(r.at == e - 4, 'the records run to %d, past the final -1 at %d' % (r.at, e - 4))
        need(r.i32('dataset end') == -1, 'dataset: final -1')
        at, n = e, n + 1
    need(n > 0, 'no dataset')
    return out


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ('text', 'binary'):
        sys.stderr.write('usage: unv_reader.py text|binary FILE [OFFSET]\n')
        return 2
    try:
        if sys.argv[1] == 'text':
            with open(sys.argv[2], 'r', encoding='ascii', newline='') as f:
                out = read_text(f.read())
        else:
            with open(sys.argv[2], 'rb') as f:
                out = read_binary(f, int(sys.argv[3]) if len(sys.argv) == 4 else 0)
    except (Bad, UnicodeDecodeError, ValueError) as e:
        sys.stderr.write('error: %s\n' % e)
        return 1
    sys.stdout.write(''.join(line + '\n' for line in out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
