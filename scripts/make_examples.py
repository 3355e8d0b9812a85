#!/usr/bin/env python3
"""Writes the small example data sets under examples/ (fixed seeds, so the
files are always the same): each data file with its metadata file, a test
file of new rows drawn the same way (the hold-out protocol, -t=2) and a
structure file for the user-defined network (-a=8)."""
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


def garden_rows(rng, n):
    rows = []
    for _ in range(n):
        s, u, w, e = (rng.randrange(3) for _ in range(4))
        score = (1 if s == 1 else 0) + (1 if u != 2 else -1) + (1 if w == 1 else 0) + (0.5 if e == 0 else 0)
        yes = score + rng.uniform(-1, 1) > 1.2
        vals = [soil[s], sun[u], water[w], season[e], "yes" if yes else "no"]
        for i in range(4):
            if rng.random() < 0.06:
                vals[i] = "?"
        rows.append(",".join(vals))
    return rows


rows = garden_rows(rng, 60)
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


def sensors_rows(rng, n):
    rows = []
    for i in range(n):
        k = i % 3
        c = centres[k]
        vals = ["%.2f" % (c[0] + rng.gauss(0, 0.7)),
                "%.2f" % (c[1] + rng.gauss(0, 0.8)),
                "%.1f" % (c[2] + rng.gauss(0, 2.0)),
                kinds[k]]
        rows.append(",".join(vals))
    rng.shuffle(rows)
    return rows


rows = sensors_rows(rng, 90)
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


def snp_rows(rng, n):
    rows = []
    for _ in range(n):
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
    return rows


rows = snp_rows(rng, 120)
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

# 4. Test files (new rows from the same models, another seed) and structure
# files: every attribute depends on the class, the garden's water also on
# its soil, the sensors' pressure on the voltage, each SNP on its left
# neighbour.
trng = random.Random(20261215)
write("garden.test", "\n".join(garden_rows(trng, 30)) + "\n")
write("sensors.test", "\n".join(sensors_rows(trng, 45)) + "\n")
write("snps.test", "\n".join(snp_rows(trng, 60)) + "\n")
write("garden.mod", "0 4\n1 4\n2 4 0\n3 4\n")
write("sensors.mod", "0 3\n1 3 0\n2 3\n")
write("snps.mod", "0 %d\n" % nsnp +
      "".join("%d %d %d\n" % (j, nsnp, j - 1) for j in range(1, nsnp)))
