#!/usr/bin/env python3
"""Writes decimal_cases.txt: random decimal operations and their results by
Python's decimal module (30 significant digits, halves rounded up), one
"op a b result" per line.
Results keep at most 30 fraction digits, as the decimal type does.  Run again with the same seed to reproduce."""
import decimal
import random

decimal.getcontext().prec = 30
decimal.getcontext().rounding = decimal.ROUND_HALF_UP
rng = random.Random(20)


def operand():
    digits = rng.randint(1, 14)
    scale = rng.randint(0, min(digits, 8))
    text = str(rng.randint(1, 10 ** digits - 1)).rjust(scale + 1, "0")
    value = text[: len(text) - scale] + ("." + text[len(text) - scale:] if scale else "")
    return ("-" if rng.random() < 0.3 else "") + value


with open(__file__.replace("make_decimal_cases.py", "decimal_cases.txt"), "w") as out:
    for _ in range(300):
        op = rng.choice("+-*/%")
        a, b = operand(), operand()
        x, y = decimal.Decimal(a), decimal.Decimal(b)
        result = {"+": x + y, "-": x - y, "*": x * y, "/": x / y, "%": x % y}[op]
        if result.as_tuple().exponent < -30:
            result = result.quantize(decimal.Decimal("1e-30"))
        out.write(f"{op} {a} {b} {format(result, 'f')}\n")
