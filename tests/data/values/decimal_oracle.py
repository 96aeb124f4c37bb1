#!/usr/bin/env python3
"""Expected decimal results from Python's decimal module.

Reads lines "op a b" (op add, sub, mul, div: b a decimal; round, trunc: b the
number of fraction digits) and writes one line per case: the result text
(as the engine prints it) and its flags besides the sign (2 overflow, 4
underflow).  Arithmetic results keep at most 30 significant digits and at
most 30 fraction digits, rounded half up once from the exact value.
"""
import sys
from decimal import Decimal, Context, ROUND_HALF_UP, ROUND_DOWN, localcontext

NULL, UNDERFLOW = 2, 4
WIDE = Context(prec=400, rounding=ROUND_DOWN)


def plain(d, keep_zeros):
    s = format(d, 'f')
    if not keep_zeros and '.' in s:
        s = s.rstrip('0').rstrip('.')
    if s.startswith('-') and Decimal(s) == 0:
        s = s[1:]
    return s


def fit(x):
    if x == 0:
        return '0', 0
    e = x.adjusted()
    if e + 1 > 30:
        return '0', NULL
    if e <= -31:
        return '0', UNDERFLOW
    quantum = Decimal(1).scaleb(max(e - 29, -30))
    with localcontext(WIDE):
        r = x.quantize(quantum, rounding=ROUND_HALF_UP)
    if abs(r) >= Decimal(10) ** 30:
        return '0', NULL
    return plain(r, False), 0


def rescale(a, n, rounding):
    s = -a.as_tuple().exponent
    if n == s:
        return plain(a, True), 0
    if n < s:
        with localcontext(WIDE):
            return plain(a.quantize(Decimal(1).scaleb(-n), rounding=rounding), True), 0
    if len(a.as_tuple().digits) + (n - s) > 30:
        return plain(a, True), 0
    with localcontext(WIDE):
        return plain(a.quantize(Decimal(1).scaleb(-n)), True), 0


def main():
    out = []
    with open(sys.argv[1]) as f:
        for line in f:
            op, a, b = line.split()
            a = Decimal(a)
            with localcontext(WIDE):
                if op == 'add':
                    r = fit(a + Decimal(b))
                elif op == 'sub':
                    r = fit(a - Decimal(b))
                elif op == 'mul':
                    r = fit(a * Decimal(b))
                elif op == 'div':
                    r = fit(a / Decimal(b))
                elif op == 'round':
                    r = rescale(a, int(b), ROUND_HALF_UP)
                else:
                    r = rescale(a, int(b), ROUND_DOWN)
            out.append('%s %d' % r)
    sys.stdout.write('\n'.join(out) + '\n')


main()
