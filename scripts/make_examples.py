#!/usr/bin/env python3
"""Writes the small example data sets under examples/ (fixed seed, so the
files are always the same)."""
import math
import os
import random

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
rng = random.Random(20261214)


def write(name, text):
    with open(os.path.join(here, name), "w", newline="\n") as f:
        f.write(text)


# 1. Categorical, with missing values: does a plant thrive in a garden bed?
soil = ["clay", "loam", "sand"]
sun = ["full", "partial", "shade"]
water = ["low", "medium", "high"]
season = ["spring", "summer", "autumn"]
rows = []
for _ in range(60):
    s, u, w, e = (rng.randrange(3) for _ in range(4))
    score = (1 if s == 1 else 0) + (1 if u != 2 else -1) + (1 if w == 1 else 0) + (0.5 if e == 0 else 0)
    yes = score + rng.uniform(-1, 1) > 1.2
    vals = [soil[s], sun[u], water[w], season[e], "yes" if yes else "no"]
    for i in range(4):
        if rng.random() < 0.06:
            vals[i] = "?"
    rows.append(",".join(vals))
write("garden.mas",
      "0 soil: clay, loam, sand .\n"
      "0 sun: full, partial, shade .\n"
      "1 water: low, medium, high .\n"
      "0 season: spring, summer, autumn .\n"
      "0 thrives: no, yes .\n")
write("garden.all", "\n".join(rows) + "\n")

# 2. Continuous attributes: three kinds of sensor readings.
kinds = ["alpha", "beta", "gamma"]
centres = [(1.0, 5.0, 20.0), (2.5, 4.0, 26.0), (4.0, 6.5, 23.0)]
rows = []
for i in range(90):
    k = i % 3
    c = centres[k]
    vals = ["%.2f" % (c[0] + rng.gauss(0, 0.7)),
            "%.2f" % (c[1] + rng.gauss(0, 0.8)),
            "%.1f" % (c[2] + rng.gauss(0, 2.0)),
            kinds[k]]
    rows.append(",".join(vals))
rng.shuffle(rows)
write("sensors.mas",
      "2 voltage:\n"
      "2 pressure:\n"
      "2 temperature:\n"
      "0 kind: alpha, beta, gamma .\n")
write("sensors.all", "\n".join(rows) + "\n")

# 3. SNP genotypes with physical positions: cases and controls.
nsnp = 20
genotypes = ["AA", "AB", "BB"]
freqs = [rng.uniform(0.2, 0.5) for _ in range(nsnp)]
causal = {4: 0.9, 5: 0.6, 13: 0.7}
rows = []
for _ in range(120):
    g = []
    for j in range(nsnp):
        p = freqs[j]
        g.append((rng.random() < p) + (rng.random() < p))
    # neighbouring markers are linked: copy a neighbour's genotype now and then
    for j in range(1, nsnp):
        if rng.random() < 0.35:
            g[j] = g[j - 1]
    risk = -1.2 + sum(w * g[j] for j, w in causal.items())
    case = rng.random() < 1 / (1 + math.exp(-risk))
    vals = [genotypes[x] for x in g] + ["case" if case else "control"]
    for j in range(nsnp):
        if rng.random() < 0.02:
            vals[j] = "?"
    rows.append(" ".join(vals))
write("snps.mas",
      "".join("0 rs%d: AA, AB, BB .\n" % (1000 + 17 * j) for j in range(nsnp)) +
      "0 status: control, case .\n")
write("snps.all", "\n".join(rows) + "\n")
pos = 1200000
lines = []
for j in range(nsnp):
    pos += rng.randrange(2000, 60000)
    lines.append(str(pos))
lines.append("-1")
write("snps.pos", "\n".join(lines) + "\n")
