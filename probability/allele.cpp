/*
 * Turns genotype counts of one or two SNP markers into allele or haplotype probability tables, and
 * computes two-locus linkage-disequilibrium measures and likelihood curves. Both table
 * constructors run check and then fill; they differ only in where the counts come from, a
 * VarsTable of the rows or a ready vector. AlleleCPT builds one such table, and its set derives
 * the marginal and conditional tables and then frees the joint table. Table2x2 keeps no state: its
 * estimator feeds fill, and its other functions take frequencies or counts directly.
 */
#include "probability/allele.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "foundation/errors.h"

namespace Ondrel {

// ===========================================================================
// AlleleProbabilityTable

void AlleleProbabilityTable::check(Container<int, list>* variables,
                                   Container<int, list>* dimensions) {
  if (variables == nullptr || dimensions == nullptr)
    NullValue().PrintMessage("AlleleProbabilityTable::AlleleProbabilityTable");
  for (auto* n = dimensions->GetFirst(); n != nullptr; n = n->next)
    if (n->element != 3)
      throw BadFormat("AlleleProbabilityTable::AlleleProbabilityTable, dimension is " +
                      std::to_string(n->element));
  const int markers = variables->GetSize();
  if (markers > 2)
    throw BadFormat("AlleleProbabilityTable::AlleleProbabilityTable, size is " +
                    std::to_string(markers));
}

AlleleProbabilityTable::AlleleProbabilityTable(Sample<int>* rows, Container<int, list>* variables,
                                               Container<int, list>* dimensions,
                                               ListOfAttributes* schema,
                                               Container<float, list>* /*priors*/, float alpha) {
  check(variables, dimensions);
  // The genotype counts come from a VarsTable over the rows, read cell by cell as c(g); its total
  // sample serves as the row count.
  VarsTable<int> genotypes(rows, variables, dimensions, schema);
  fill(variables,
       [&genotypes](int g) { return static_cast<double>(genotypes.getCells()[g]); },
       genotypes.getTotalSample(), alpha);
}

AlleleProbabilityTable::AlleleProbabilityTable(Container<int, list>* variables,
                                               Container<int, list>* dimensions,
                                               const std::vector<double>& counts,
                                               int rowsCounted, float alpha) {
  check(variables, dimensions);
  fill(variables, [&counts](int g) { return counts[static_cast<std::size_t>(g)]; }, rowsCounted,
       alpha);
}

template <class Count>
void AlleleProbabilityTable::fill(Container<int, list>* variables, const Count& c,
                                  int rowsCounted, float alpha) {
  const int markers = variables->GetSize();
  // Each marker gets 2 values, its alleles, in place of its 3 genotypes, so the table has 2 cells
  // for one marker and 4 for two. Its sample size is set to twice the rows, as each row carries
  // two alleles per marker.
  intList alleles(',');
  for (int k = 0; k < markers; k++) alleles.insertElement(2);
  MultidimensionalTable<Prob>::set(&alleles);
  set(variables, 2 * rowsCounted);

  const int cells = getSize();
  // The prior weight alpha is spread evenly at alpha / cells per cell. The total is alpha plus the
  // alleles counted.
  std::vector<double> cell(static_cast<std::size_t>(cells),
                           static_cast<double>(alpha) / static_cast<double>(cells));
  const double total = static_cast<double>(alpha) + 2.0 * rowsCounted;
  if (markers == 1) {
    // A homozygote of the first allele (code 1) gives two first alleles, and a heterozygote (code
    // 0) gives one of each. With c(0) = 4, c(1) = 3, c(2) = 1 and alpha 0, cell 0 is 10, cell 1 is
    // 6 and the total is 16.
    cell[0] += 2 * c(1) + c(0);
    cell[1] += 2 * c(2) + c(0);
    for (int i = 0; i < cells; i++) setValue(i, Prob(cell[static_cast<std::size_t>(i)], total, 0, 0));
    return;
  }
  // With g = 3 g1 + g2, each genotype of known phase adds its two haplotypes. For example, c(4),
  // homozygous first at both markers, adds two (first, first). c(1) and c(3), heterozygous at one
  // marker only, add one (first, first) and one other. The double heterozygote c(0) is left to the
  // estimator.
  cell[0] += 2 * c(4) + c(1) + c(3);
  cell[1] += 2 * c(5) + c(2) + c(3);
  cell[2] += 2 * c(7) + c(1) + c(6);
  cell[3] += 2 * c(8) + c(2) + c(6);
  const double h = c(0);
  const double seen = cell[0] + cell[1] + cell[2] + cell[3];
  // Allele frequencies count each double heterozygote as one of each allele at each marker. Cells
  // 10, 2, 3, 5 and h = 2 give fA = (10 + 2 + 2) / (2 * 2 + 20), about 0.583.
  const double fA = (cell[0] + cell[1] + h) / (2 * h + seen);
  const double fB = (cell[0] + cell[2] + h) / (2 * h + seen);
  // The estimate starts from linkage equilibrium, fA fB, with a budget of 1000 steps. The other
  // three haplotype frequencies then follow from it and the allele frequencies.
  const double fAB = Table2x2::EstimateMLE(fA * fB, h, cell[0], seen, fA, fB, 1000);
  cell[0] = fAB;
  cell[1] = fA - fAB;
  cell[2] = fB - fAB;
  cell[3] = 1 - fAB - cell[1] - cell[2];
  // Frequencies are turned back into counts over the total, so every Prob has the same denominator
  // as in the one-marker case.
  for (int i = 0; i < cells; i++)
    setValue(i, Prob(total * cell[static_cast<std::size_t>(i)], total, 0, 0));
}

// ===========================================================================
// AlleleCPT

AlleleCPT::AlleleCPT(Sample<int>* rows, Container<int, list>* variables,
                     Container<int, list>* parents, Container<int, list>* dimensions,
                     BayesType code, float alpha, ListOfAttributes* schema) {
  if (schema == nullptr) NullValue().PrintMessage("AlleleCPT::AlleleCPT");
  // The schema gives the prior weight from the Bayes code, the variables and the parents; it is
  // narrowed to float for the table.
  const double weight = schema->getAlphaDenominator(code, alpha, variables, parents);
  set(new AlleleProbabilityTable(rows, variables, dimensions, schema, nullptr,
                                 static_cast<float>(weight)),
      parents);
}

AlleleCPT::AlleleCPT(const std::vector<double>& counts, int rowsCounted,
                     Container<int, list>* variables, Container<int, list>* parents,
                     Container<int, list>* dimensions, BayesType code, float alpha,
                     ListOfAttributes* schema) {
  if (schema == nullptr) NullValue().PrintMessage("AlleleCPT::AlleleCPT");
  const double weight = schema->getAlphaDenominator(code, alpha, variables, parents);
  set(new AlleleProbabilityTable(variables, dimensions, counts, rowsCounted,
                                 static_cast<float>(weight)),
      parents);
}

void AlleleCPT::set(AlleleProbabilityTable* table, Container<int, list>* parents) {
  // The table is taken over at once, so it is freed on every path, including when a later call
  // throws.
  std::unique_ptr<AlleleProbabilityTable> joint(table);
  if (parents == nullptr || parents->GetSize() == 0) {
    // Without parents, the marginal is a copy of the joint table and no conditional is set.
    setMarginals(new VarsTable<Prob>(*joint));
    return;
  }
  // The marginal is held in a unique_ptr until setConditionals returns, so it is freed if
  // computing or storing the conditional throws; only then is it handed over.
  std::unique_ptr<VarsTable<Prob>> marginal(joint->marginalize(parents));
  setConditionals(joint->getConditional(parents));
  setMarginals(marginal.release());
}

// ===========================================================================
// Table2x2

namespace {

// The text of a printf format with the values, whatever its length.
template <class... Args>
std::string formatted(const char* format, Args... values) {
  // A first call with no buffer gives the length. The string gets one more byte for the
  // terminator, which is cut off afterwards; a negative length gives an empty string.
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return text;
}

constexpr double kTolerance = 1e-11;

}  // namespace

double Table2x2::EstimateMLE(double fAB, double h, double nAB, double n, double fA, double fB,
                             int t) {
  for (;;) {
    const double fAb = fA - fAB;
    const double faB = fB - fAB;
    const double fab = 1 - fAB - fAb - faB;
    const double q = fAB * fab + fAb * faB;
    // Without double heterozygotes, or when neither phase has weight, the estimate is the share of
    // (first, first) among the haplotypes seen without doubt.
    if (h == 0 || q < kTolerance) return nAB / n;
    // p is the chance that a double heterozygote carries the phase (first, first)/(second,
    // second), each such carrying one (first, first) haplotype.
    const double p = fAB * fab / q;
    const double next = (h * p + nAB) / (2 * h + n);
    // Updates continue until the budget is spent and the move is below 5e-5, so a budget of 1000
    // makes at least 1000 updates. The value returned is the current estimate, not the last one
    // computed.
    if (std::fabs(fAB - next) >= 5e-5 || t > 0) {
      fAB = next;
      t--;
      continue;
    }
    return fAB;
  }
}

double Table2x2::EstimateMLE(int nAB, int nAb, int naB, int nab, int h, int /*unused*/) {
  const double n = static_cast<double>(nAB) + nAb + naB + nab;
  // Each double heterozygote adds one of each allele at each marker to the counts seen without
  // doubt.
  const double fA = (nAB + nAb + static_cast<double>(h)) / (2.0 * h + n);
  const double fB = (nAB + naB + static_cast<double>(h)) / (2.0 * h + n);
  return EstimateMLE(fA * fB, h, nAB, n, fA, fB, 1000);
}

double Table2x2::GetD(double fAB, double fA, double fB) { return fAB - fA * fB; }

double Table2x2::GetPositiveMaxD(double, double fA, double fB) {
  // With fA = 0.6 and fB = 0.3: fB (1 - fA) = 0.12 and fA (1 - fB) = 0.42, so the bound is 0.12.
  const double a = fB * (1 - fA);
  const double b = fA * (1 - fB);
  return a < b ? a : b;
}

double Table2x2::GetNegativeMaxD(double, double fA, double fB) {
  // With the same frequencies, (1 - fA)(1 - fB) = 0.28 exceeds fA fB = 0.18, so the bound is
  // -0.18.
  if ((1 - fA) * (1 - fB) > fA * fB) return -fA * fB;
  return -(1 - fA) * (1 - fB);
}

double Table2x2::GetMaxD(double fAB, double fA, double fB) {
  return GetD(fAB, fA, fB) > 0 ? GetPositiveMaxD(fAB, fA, fB) : GetNegativeMaxD(fAB, fA, fB);
}

double Table2x2::GetDPrime(double fAB, double fA, double fB) {
  const double d = GetD(fAB, fA, fB);
  const double maxD = GetMaxD(fAB, fA, fB);
  // A D at its bound returns exactly 1 before the checks, so a value on the bound within rounding
  // is never reported.
  if (std::fabs(d - maxD) < kTolerance) return 1;
  // A bound of 0 (a marker with one allele) is refused before any
  // comparison with it.
  if (std::fabs(maxD) <= kTolerance) OutOfRange().PrintMessage(" Table2x2::GetDPrime(2)");
  const double excess = std::fabs(d) - std::fabs(maxD);
  if (excess > kTolerance)
    OutOfRange().PrintMessage(
        formatted("Table2x2::GetDPrime(fAB=%1.4f, fA=%1.4f, fB=%1.4f, D=%1.24f, MaxD=%1.24f, "
                  "fabs(D)-fabs(DMax) is greater than zero (%0.24f), value is %0.24f)",
                  fAB, fA, fB, d, maxD, kTolerance, excess)
            .c_str());
  // D and its bound share a sign, so this is |D| over |bound|. For example, fAB = 0.25, fA = 0.6
  // and fB = 0.3 give D = 0.07, a bound of 0.12 and D' of about 0.583.
  return d / maxD;
}

double Table2x2::GetRho(double fAB, double fA, double fB) {
  const double d = GetD(fAB, fA, fB);
  // Unlike GetDPrime, the positive bound is used whatever the sign of D.
  const double maxD = GetPositiveMaxD(fAB, fA, fB);
  if (std::fabs(maxD) <= kTolerance) OutOfRange().PrintMessage(" Table2x2::GetDPrime(2)");
  if (std::fabs(d) - std::fabs(maxD) > kTolerance)
    OutOfRange().PrintMessage(
        formatted("Table2x2::GetRho(fAB=%1.4f, fA=%1.4f, fB=%1.4f, D=%1.4f, MaxD=%1.4f)", fAB,
                  fA, fB, d, maxD)
            .c_str());
  return std::fabs(d) / maxD;
}

double Table2x2::GetQ(double fAB, double fA, double fB) {
  const double fAb = fA - fAB;
  const double faB = fB - fAB;
  const double fab = 1 - fAB - fAb - faB;
  const double same = fAB * fab;
  const double crossed = fAb * faB;
  // Both products 0 would give 0/0; such a table is taken as complete association.
  if (same == 0 && crossed == 0) return 1;
  return std::fabs((same - crossed) / (same + crossed));
}

double Table2x2::GetR2(double fAB, double fA, double fB) {
  const double d = GetD(fAB, fA, fB);
  const double d2 = d * d;
  // The denominator is the product of the two markers' allele variances. The frequencies above
  // give 0.0504, and D = 0.07 gives r2 = 0.0049 / 0.0504, about 0.097.
  const double denominator = fA * (1 - fA) * fB * (1 - fB);
  if (std::fabs(d2 - denominator) < kTolerance) return 1;
  // A marker with one allele has no r2; refused before the bound, which it
  // would always pass.
  if (denominator <= kTolerance) NonSNP().PrintMessage(" Table2x2::GetR2");
  if (d2 - denominator > kTolerance)
    OutOfRange().PrintMessage(
        formatted("Table2x2::GetR2(fAB=%1.4f, fA=%1.4f, fB=%1.4f, D2=%1.4f, R2Max=%1.4f)", fAB,
                  fA, fB, d2, denominator)
            .c_str());
  return d2 / denominator;
}

namespace {

// The grid of GetDDistribution with each point's side bound: (D, log-
// likelihood, bound).
struct GridPoint {
  double d;
  double logLikelihood;
  double bound;
};

std::vector<GridPoint> likelihoodGrid(double fA, double fB, int nAB, int nAb, int naB, int nab,
                                      int h) {
  // i runs from -100 to 100: negative i steps along the negative bound and i >= 0 along the
  // positive one. D therefore goes from the negative bound through 0 to the positive bound in
  // steps of 1%.
  const double negative = Table2x2::GetNegativeMaxD(0, fA, fB);
  const double positive = Table2x2::GetPositiveMaxD(0, fA, fB);
  std::vector<GridPoint> grid;
  auto term = [](int count, double f) {
    // A zero count adds nothing even at zero frequency, so 0 log 0 never arises. A positive count
    // at a zero or negative frequency makes the point impossible.
    if (count == 0) return 0.0;
    if (f <= 0) return -HUGE_VAL;
    return count * std::log(f);
  };
  for (int i = -100; i <= 100; i++) {
    const double bound = i < 0 ? negative : positive;
    const double d = (i < 0 ? -i : i) / 100.0 * bound;
    const double pAB = fA * fB + d;
    const double pAb = fA * (1 - fB) - d;
    const double paB = (1 - fA) * fB - d;
    const double pab = (1 - fA) * (1 - fB) + d;
    // The first infeasible point ends the grid and drops every later point, so the grid may hold
    // fewer than 201 points.
    if (pAB < -kTolerance || pAb < -kTolerance || paB < -kTolerance || pab < -kTolerance) break;
    // Double heterozygotes contribute the chance of either phase, pAB pab + pAb paB. The constant
    // factor 2 of their probability is left out, since it cancels in the relative likelihood.
    const double ll = term(nAB, pAB) + term(nAb, pAb) + term(naB, paB) + term(nab, pab) +
                      term(h, pAB * pab + pAb * paB);
    grid.push_back({d, ll, bound});
  }
  return grid;
}

std::vector<std::pair<double, double>> relative(const std::vector<GridPoint>& grid, bool prime) {
  double top = -HUGE_VAL;
  for (const GridPoint& p : grid)
    if (p.logLikelihood > top) top = p.logLikelihood;
  std::vector<std::pair<double, double>> out;
  for (const GridPoint& p : grid) {
    // For D', each point is divided by the absolute bound of its side, giving -1 to 1; a zero
    // bound maps to 0.
    const double x = prime ? (p.bound == 0 ? 0 : p.d / std::fabs(p.bound)) : p.d;
    // Likelihoods are scaled so the highest is 1. An impossible point gets 0, which also covers a
    // grid where every point is impossible.
    const double l = p.logLikelihood == -HUGE_VAL ? 0 : std::exp(p.logLikelihood - top);
    out.emplace_back(x, l);
  }
  return out;
}

}  // namespace

std::vector<std::pair<double, double>> Table2x2::GetDDistribution(double fA, double fB, int nAB,
                                                                  int nAb, int naB, int nab,
                                                                  int h) {
  return relative(likelihoodGrid(fA, fB, nAB, nAb, naB, nab, h), false);
}

std::vector<std::pair<double, double>> Table2x2::GetDPrimeDistribution(double fA, double fB,
                                                                       int nAB, int nAb, int naB,
                                                                       int nab, int h) {
  return relative(likelihoodGrid(fA, fB, nAB, nAb, naB, nab, h), true);
}

std::vector<double> Table2x2::GetAbsDPrimeDistribution(double fA, double fB, int nAB, int nAb,
                                                       int naB, int nab, int h) {
  std::vector<double> folded(101, 0.0);
  for (const auto& p : GetDPrimeDistribution(fA, fB, nAB, nAb, naB, nab, h)) {
    // Each D' is rounded to the nearest hundredth of |D'|, so -0.37 and 0.37 both land in slot 37;
    // D' = 0 occurs once in the grid.
    const long k = std::lround(std::fabs(p.first) * 100);
    if (k >= 0 && k <= 100) folded[static_cast<std::size_t>(k)] += p.second;
  }
  return folded;
}

double Table2x2::GetMaxDPrime(double fA, double fB, int nAB, int nAb, int naB, int nab, int h) {
  double best = -1, at = 0;
  for (const auto& p : GetDPrimeDistribution(fA, fB, nAB, nAb, naB, nab, h)) {
    // With >=, the last of equal maxima wins. best starts at -1, so the first point is always
    // taken, and an empty grid gives 0.
    if (p.second >= best) {
      best = p.second;
      at = std::fabs(p.first);
    }
  }
  return at;
}

std::pair<double, double> Table2x2::GetQuantilesDPrime(double fA, double fB, int nAB, int nAb,
                                                       int naB, int nab, int h, double level,
                                                       int print) {
  const std::vector<double> folded = GetAbsDPrimeDistribution(fA, fB, nAB, nAb, naB, nab, h);
  if (print == 1)
    for (double l : folded) std::cout << "\n" << l;
  const double top = GetMaxDPrime(fA, fB, nAB, nAb, naB, nab, h);
  // For a level of 90 the percentiles are 5 and 95. When the best |D'| is 1 they become 10 and
  // 100, and when it is 0 they become 0 and 90, so the interval reaches the edge where the curve
  // peaks.
  double low = 50 - level / 2, high = 50 + level / 2;
  if (top == 1) {
    low = 100 - level;
    high = 100;
  } else if (top == 0) {
    low = 0;
    high = level;
  }
  double total = 0;
  for (double l : folded) total += l;
  // The |D'| at which the running share of the likelihood first reaches a
  // percentile.
  auto percentile = [&](double percent) {
    // With no likelihood at all the answer is 0. Slots are summed from |D'| = 0 upward: slots 0.2,
    // 0.5, 0.3 and the 50th percentile give 0.01, the running share going 20% then 70%. If
    // rounding keeps the share below the percentile, 1 is returned.
    if (total <= 0) return 0.0;
    double running = 0;
    for (std::size_t k = 0; k < folded.size(); k++) {
      running += folded[k];
      if (running / total * 100 >= percent) return static_cast<double>(k) / 100;
    }
    return 1.0;
  };
  return {percentile(low), percentile(high)};
}

}  // namespace Ondrel
