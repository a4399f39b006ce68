#!/usr/bin/env python3
"""Goldens for NoiseGenerator_test.cpp, computed apart from the C++ code.

Prints, per kind and seed, the first samples and the samples after 10^5 steps
as C++ hex-float literals, with the xorshift state after those steps.
Run: python3 core/pomodoro/noise_goldens.py
"""
import struct

MASK = (1 << 64) - 1


def noise(kind, seed):
    state = seed or 0x9E3779B97F4A7C15
    b = [0.0] * 7
    brown = 0.0
    while True:
        state ^= state >> 12
        state ^= (state << 25) & MASK
        state ^= state >> 27
        w = 2.0 * (((state * 0x2545F4914F6CDD1D) & MASK) >> 11) / 2.0**53 - 1.0
        if kind == "white":
            x = w
        elif kind == "pink":
            b[0] = 0.99886 * b[0] + 0.0555179 * w
            b[1] = 0.99332 * b[1] + 0.0750759 * w
            b[2] = 0.969 * b[2] + 0.153852 * w
            b[3] = 0.8665 * b[3] + 0.3104856 * w
            b[4] = 0.55 * b[4] + 0.5329522 * w
            b[5] = -0.7616 * b[5] - 0.016898 * w
            x = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362 * w) * 0.11
            b[6] = 0.115926 * w
        else:
            brown = (brown + 0.02 * w) / 1.02
            x = brown * 3.5
        x = -1.0 if x != x else min(1.0, max(-1.0, x))
        yield struct.unpack("f", struct.pack("f", x))[0], state


def literal(sample):
    mantissa, exponent = sample.hex().split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent + "f"


for kind in ("white", "pink", "brown"):
    for seed in (42, 0):
        gen = noise(kind, seed)
        first = [next(gen)[0] for _ in range(6)]
        for _ in range(100000 - 6 - 1):
            next(gen)
        later = [next(gen) for _ in range(3)]  # samples 100000, 100001, 100002
        print(f"{{NoiseKind::{kind}, {seed}u, {{{', '.join(map(literal, first))}}},")
        print(f"    {{{', '.join(literal(s) for s, _ in later)}}}, 0x{later[0][1]:016X}u}},")
