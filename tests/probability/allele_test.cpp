#include "probability/allele.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "probability/measure.h"
#include "support/child.h"
#include "tables_fixture.h"

namespace {

using Ondrel::AlleleCPT;
using Ondrel::AlleleProbabilityTable;
using Ondrel::BadFormat;
using Ondrel::bayesMaximumLikelihood;
using Ondrel::Entropy;
using Ondrel::MLSample;
using Ondrel::Table2x2;
using Ondrel::VerbosityClass;
using OndrelTest::categoricalSchema;
using OndrelTest::expectExits;
using OndrelTest::fractions;
using OndrelTest::Fractions;
using OndrelTest::ints;
using OndrelTest::sampleOf;

// Genotype codes: 0 heterozygote, 1 and 2 the two homozygotes.
std::vector<std::vector<int>> repeated(std::vector<std::pair<std::vector<int>, int>> groups) {
  std::vector<std::vector<int>> rows;
  for (auto& [row, times] : groups)
    for (int i = 0; i < times; i++) rows.push_back(row);
  return rows;
}

std::vector<std::vector<int>> oneSnp() {
  // 2 heterozygotes, 5 homozygotes of the first allele, 3 of the second.
  return repeated({{{0}, 2}, {{1}, 5}, {{2}, 3}});
}

std::vector<std::vector<int>> twoSnpsWithoutDoubleHeterozygotes() {
  // (1,1) x3: 6 haplotypes (first, first); (2,2) x2: 4 (second, second);
  // (1,2): 2 (first, second); (0,1): one (first, first), one (second,
  // first).  Cells 7, 2, 1, 4 out of 14.
  return repeated({{{1, 1}, 3}, {{2, 2}, 2}, {{1, 2}, 1}, {{0, 1}, 1}});
}

TEST(AlleleTables, OneMarker) {
  auto schema = categoricalSchema({3});
  auto rows = sampleOf(oneSnp());
  auto v = ints({0}), d = ints({3});
  AlleleProbabilityTable table(rows.get(), v.get(), d.get(), schema.get(), nullptr, 0);
  EXPECT_EQ(fractions(table), (Fractions{{12, 20}, {8, 20}}));
  EXPECT_EQ(table.getTotalSample(), 20);
  // A prior of weight 2 starts each cell at 1.
  AlleleProbabilityTable smoothed(rows.get(), v.get(), d.get(), schema.get(), nullptr, 2);
  EXPECT_EQ(fractions(smoothed), (Fractions{{13, 22}, {9, 22}}));
}

TEST(AlleleTables, TwoMarkers) {
  auto schema = categoricalSchema({3, 3});
  auto v = ints({0, 1}), d = ints({3, 3});
  // Without double heterozygotes the first haplotype's frequency is its
  // share of the haplotypes seen: 7 / 14.
  auto plain = sampleOf(twoSnpsWithoutDoubleHeterozygotes());
  AlleleProbabilityTable table(plain.get(), v.get(), d.get(), schema.get(), nullptr, 0);
  const double expected[] = {7, 2, 1, 4};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(table.getCells()[i].getNumerator(), expected[i], 1e-12);
    EXPECT_EQ(table.getCells()[i].getDenominator(), 14);
  }
  // Double heterozygotes beside (first, first) and (second, second)
  // homozygotes only: the estimate moves all of them to the AB/ab phase.
  auto coupled = sampleOf(repeated({{{0, 0}, 2}, {{1, 1}, 4}, {{2, 2}, 4}}));
  AlleleProbabilityTable em(coupled.get(), v.get(), d.get(), schema.get(), nullptr, 0);
  const double phased[] = {10, 0, 0, 10};
  for (int i = 0; i < 4; i++) EXPECT_NEAR(em.getCells()[i].getNumerator(), phased[i], 1e-3);
  EXPECT_EQ(em.getTotalSample(), 20);
}

TEST(AlleleTables, HaplotypeEstimate) {
  // No double heterozygotes: nAB / n at once.
  EXPECT_EQ(Table2x2::EstimateMLE(0.25, 0, 7, 14, 0.5, 0.5, 1000), 0.5);
  // From counts: 2 double heterozygotes beside 8 and 8 coupled haplotypes.
  EXPECT_NEAR(Table2x2::EstimateMLE(8, 0, 0, 8, 2, 0), 0.5, 1e-4);
  // Started at its fixed point with no budget left: one step, which does
  // not move it, (2 * 1 + 8) / 20.
  EXPECT_EQ(Table2x2::EstimateMLE(0.5, 2, 8, 16, 0.5, 0.5, 0), 0.5);
}

TEST(AlleleTables, ConditionalTableAndLinkageScore) {
  auto schema = categoricalSchema({3, 3});
  auto rows = sampleOf(twoSnpsWithoutDoubleHeterozygotes());
  auto v = ints({0, 1}), parents = ints({1}), d = ints({3, 3});
  AlleleCPT cpt(rows.get(), v.get(), parents.get(), d.get(), bayesMaximumLikelihood, 0,
                schema.get());
  // The second marker's alleles: 7 + 1 = 8 first, 2 + 4 = 6 second.
  const Fractions marginals = fractions(*cpt.getMarginals());
  EXPECT_NEAR(marginals[0].first, 8, 1e-12);
  EXPECT_NEAR(marginals[1].first, 6, 1e-12);

  auto sample = std::make_unique<MLSample<int>>("snp.dat", "snp.pos", rows.release(),
                                                VerbosityClass(), schema.release());
  Entropy<int> entropy(bayesMaximumLikelihood, 0);
  auto first = ints({0}), second = ints({1});
  // Alone over the 14 alleles of marker 0: 9 first, 5 second.
  const double alone = -(9.0 / 14 * std::log2(9.0 / 14) + 5.0 / 14 * std::log2(5.0 / 14));
  EXPECT_NEAR(static_cast<double>(entropy.getLDMeasure(sample.get(), first.get(), nullptr)), alone,
              1e-12);
  const double given = -(7.0 / 14 * std::log2(7.0 / 8) + 2.0 / 14 * std::log2(2.0 / 6) +
                         1.0 / 14 * std::log2(1.0 / 8) + 4.0 / 14 * std::log2(4.0 / 6));
  EXPECT_NEAR(static_cast<double>(entropy.getLDMeasure(sample.get(), first.get(), second.get())),
              given, 1e-12);
}

TEST(AlleleTables, RefusedShapes) {
  auto schema = categoricalSchema({4, 3, 3});
  auto rows = sampleOf({{0, 1, 2}, {3, 0, 1}});
  auto four = ints({0}), dFour = ints({4});
  try {
    AlleleProbabilityTable t(rows.get(), four.get(), dFour.get(), schema.get(), nullptr, 0);
    ADD_FAILURE() << "a marker of 4 values was counted";
  } catch (const BadFormat& e) {
    EXPECT_EQ(e.name(), "AlleleProbabilityTable::AlleleProbabilityTable, dimension is 4");
  }
  auto three = ints({0, 1, 2}), dThree = ints({3, 3, 3});
  try {
    AlleleProbabilityTable t(rows.get(), three.get(), dThree.get(), schema.get(), nullptr, 0);
    ADD_FAILURE() << "three markers were counted";
  } catch (const BadFormat& e) {
    EXPECT_EQ(e.name(), "AlleleProbabilityTable::AlleleProbabilityTable, size is 3");
  }
  // A linkage score reaching such an attribute ends the run with the
  // format message and status 1.
  expectExits({{"linkage score of a 4-valued attribute",
                [] {
                  Ondrel::runGuarded(
                      +[](int, char**) -> int {
                        auto s = categoricalSchema({4, 3});
                        auto r = sampleOf({{0, 1}, {3, 2}});
                        MLSample<int> sample("d.all", "d.pos", r.release(), VerbosityClass(),
                                             s.release());
                        Ondrel::MDL<int> mdl(bayesMaximumLikelihood, 0);
                        auto x = ints({1}), y = ints({0});
                        mdl.getLDMeasure(&sample, x.get(), y.get());
                        return 0;
                      },
                      0, nullptr);
                },
                "Error at main, incorrect format called from "
                "AlleleProbabilityTable::AlleleProbabilityTable, dimension is 4\n"}});
}

TEST(TwoLocus, Measures) {
  // fAB 0.4, fA 0.5, fB 0.6: D = 0.1; bounds 0.2 and -0.2; fAb 0.1, faB
  // 0.2, fab 0.3.
  EXPECT_NEAR(Table2x2::GetD(0.4, 0.5, 0.6), 0.1, 1e-15);
  EXPECT_NEAR(Table2x2::GetPositiveMaxD(0.4, 0.5, 0.6), 0.2, 1e-15);
  EXPECT_NEAR(Table2x2::GetNegativeMaxD(0.4, 0.5, 0.6), -0.2, 1e-15);
  EXPECT_NEAR(Table2x2::GetMaxD(0.4, 0.5, 0.6), 0.2, 1e-15);
  EXPECT_NEAR(Table2x2::GetDPrime(0.4, 0.5, 0.6), 0.5, 1e-12);
  EXPECT_NEAR(Table2x2::GetRho(0.4, 0.5, 0.6), 0.5, 1e-12);
  EXPECT_NEAR(Table2x2::GetQ(0.4, 0.5, 0.6), 0.1 / 0.14, 1e-12);
  EXPECT_NEAR(Table2x2::GetR2(0.4, 0.5, 0.6), 0.01 / 0.06, 1e-12);
  // At the bound D' is 1; with D below 0 the negative bound counts.
  EXPECT_EQ(Table2x2::GetDPrime(0.5, 0.5, 0.6), 1);
  EXPECT_NEAR(Table2x2::GetDPrime(0.2, 0.5, 0.6), 0.5, 1e-12);
  // Neither (first, second) nor (second, first): Q is 1.
  EXPECT_EQ(Table2x2::GetQ(0.5, 0.5, 0.5), 1);

  // Complete association, no double heterozygotes: |D'| = 1 is the most
  // likely, over a grid of 201 values.
  EXPECT_EQ(Table2x2::GetDDistribution(0.5, 0.5, 10, 0, 0, 10, 0).size(), 201u);
  EXPECT_EQ(Table2x2::GetMaxDPrime(0.5, 0.5, 10, 0, 0, 10, 0), 1);
  EXPECT_EQ(Table2x2::GetAbsDPrimeDistribution(0.5, 0.5, 10, 0, 0, 10, 0).size(), 101u);

  expectExits({
      {"r2 above its bound", [] { Table2x2::GetR2(0.6, 0.5, 0.6); },
       "Some metric is out of range at Table2x2::GetR2(fAB=0.6000, fA=0.5000, fB=0.6000, "
       "D2=0.0900, R2Max=0.0600).\n"},
      {"r2 of a monomorphic marker", [] { Table2x2::GetR2(0.4, 1, 0.6); },
       " is not a nucleotide value at  Table2x2::GetR2.\n"},
      {"rho above its bound", [] { Table2x2::GetRho(0.6, 0.5, 0.6); },
       "Some metric is out of range at Table2x2::GetRho(fAB=0.6000, fA=0.5000, fB=0.6000, "
       "D=0.3000, MaxD=0.2000).\n"},
  });
}

}  // namespace
