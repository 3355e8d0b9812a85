#include "probability/measure.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/column_codes.h"
#include "foundation/errors.h"
#include "foundation/variant.h"
#include "probability/allele.h"

namespace Ondrel {

void reportNonDiscrete(const std::string& place, const Attribute& attribute) {
  std::cout << "\nError in " << place << ", attribute " << attribute.name()
            << " is continuous and has not been discretised\n";
  stop();
}

namespace {

// A new list: the elements of a, then those of b (either may be null).
intList* joined(intList* a, intList* b) {
  auto* all = new intList(',');
  for (intList* part : {a, b})
    if (part != nullptr)
      for (auto* n = part->GetFirst(); n != nullptr; n = n->next) all->insertElement(n->element);
  return all;
}

// The numbers of values of the variables (the schema's getDimensionList); a
// continuous attribute without cut points ends the process with a message
// that names it.
intList* dimensionsOf(ListOfAttributes* schema, intList* all, const char* place) {
  try {
    return schema->getDimensionList(all);
  } catch (const NonDiscrete&) {
    // The list is walked in order and ends the process at an attribute of
    // fewer than two values, so the first continuous one is the one met.
    for (auto* n = all->GetFirst(); n != nullptr; n = n->next) {
      Attribute* a = schema->getAttribute(n->element);
      if (a->GetTipoDistancia() == continuous) reportNonDiscrete(place, *a);
    }
    throw;
  }
}

template <class T>
[[noreturn]] void notForReals(const char* text) {
  std::cout << text;
  end();
}

using detail::asMeasure;
using detail::completeCounts;
using detail::countRows;
using detail::entropyOfCounts;
using detail::fastEntropy;
using detail::kLargestFastTable;
using detail::mayPlanCount;
using detail::parentCounts;
using detail::Plan;
using detail::planCount;

}  // namespace

float detail::asMeasure(double value) { return static_cast<float>(static_cast<long double>(value)); }

// ===========================================================================
// DependenceMeasure

template <class T>
long double DependenceMeasure<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                             intList* conditioning) {
  return getMeasureOfTables(sample, variables, conditioning, false);
}

template <class T>
long double DependenceMeasure<T>::getLDMeasure(MLSample<T>* sample, intList* variables,
                                               intList* conditioning) {
  return getMeasureOfTables(sample, variables, conditioning, true);
}

template <class T>
long double DependenceMeasure<T>::getMeasureOfTables(MLSample<T>* sample, intList* variables,
                                                     intList* conditioning, bool alleles) {
  const char* place =
      alleles ? "DependenceMeasure<T>::getLDMeasure" : "DependenceMeasure<T>::getMeasure";
  if constexpr (std::is_same_v<T, float>) {
    (void)sample;
    (void)variables;
    (void)conditioning;
    notForReals<T>(("Error in " + std::string(place) + ", not implemented yet").c_str());
  } else {
    if (sample == nullptr || sample->listOfAttributes == nullptr)
      NullValue().PrintMessage(place);
    ListOfAttributes* schema = sample->listOfAttributes;
    std::unique_ptr<intList> all(joined(variables, conditioning));
    std::unique_ptr<intList> dimensions(dimensionsOf(schema, all.get(), place));
    // The prior of allele tables has two values, the alleles, per variable.
    intList twoAlleles(',');
    for (int k = 0; alleles && k < all->GetSize(); k++) twoAlleles.insertElement(2);
    auto score = [&](CPT* table) {
      PriorTable prior(schema, all.get(), alleles ? &twoAlleles : dimensions.get(), conditioning,
                       measure.alpha, measure.bayesType);
      CPT priorTable(conditioning, &prior);
      return getMeasure(table, &priorTable);
    };
    if (alleles) {
      AlleleCPT table(sample->sample, all.get(), conditioning, dimensions.get(),
                      bayesMaximumLikelihood, 0, schema);
      return score(&table);
    }
    CPT table(sample->sample, all.get(), conditioning, dimensions.get(), bayesMaximumLikelihood, 0,
              schema, 1);
    return score(&table);
  }
}

template <class T>
double DependenceMeasure<T>::getMeasureOfCounts(const detail::CountedVariable&) {
  return std::numeric_limits<double>::quiet_NaN();
}

template <class T>
long double DependenceMeasure<T>::getMeasureOfColumns(SampleColumns& columns, intList* variables,
                                                      intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)columns;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getMeasure, not implemented yet");
  } else {
    if (scoresCounts()) {
      // Kept between calls: filters score many small tables in turn.
      thread_local detail::CountedVariable counted;
      if (columns.count(variables, conditioning, &counted) &&
          columns.addPrior(measure.bayesType, measure.alpha, &counted))
        return getMeasureOfCounts(counted);
    }
    return getMeasure(columns.getCopy(), variables, conditioning);
  }
}

template <class T>
long double DependenceMeasure<T>::getLDMeasureOfColumns(SampleColumns& columns,
                                                        intList* variables,
                                                        intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)columns;
    (void)variables;
    (void)conditioning;
    notForReals<T>("Error in DependenceMeasure<T>::getLDMeasure, not implemented yet");
  } else {
    // The allele tables made from the genotype counts, the variables at
    // their positions in the sample, whose schema gives the prior weight.
    detail::CountedVariable counted;
    if (columns.count(variables, conditioning, &counted)) {
      ListOfAttributes* schema = columns.getSchema();
      intList all(','), parents(','), dimensions(','), alleles(',');
      for (std::size_t k = 0; k < counted.positions.size(); k++) {
        all.insertElement(counted.positions[k]);
        if (k > 0) parents.insertElement(counted.positions[k]);
        dimensions.insertElement(schema->getTotalModalidades(counted.positions[k]));
        alleles.insertElement(2);
      }
      intList* given = counted.conditioned ? &parents : conditioning;
      AlleleCPT table(counted.n, counted.rows, &all, given, &dimensions, bayesMaximumLikelihood, 0,
                      schema);
      PriorTable prior(schema, &all, &alleles, given, measure.alpha, measure.bayesType);
      AlleleCPT priorTable(given, &prior);
      return getMeasure(&table, &priorTable);
    }
    return getLDMeasure(columns.getCopy(), variables, conditioning);
  }
}

// ===========================================================================
// The scores of the tables

template <class T>
double MLEst<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("MLEst<T>::getMeasure not defined yet");
  } else {
    // The early build scores the counts as they are, whatever the estimator.
    if (this->measure.bayesType != bayesMaximumLikelihood && !earlyBuild())
      table->addPrior(*prior);
    const int N = table->getTotalSample();
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const Prob* cells = probabilities->getCells();
    double sum = 0;
    for (int i = 0; i < probabilities->getSize(); i++) {
      const double n = cells[i].getNumerator();
      const double d = cells[i].getDenominator();
      if (d != 0 && n / d > 0) sum += (n / N) * std::log2(n / d);
    }
    return N * sum;
  }
}

template <class T>
double MLEst<T>::logLikelihoodOfCounts(const detail::CountedVariable& c) {
  // The cells n(x, j) / n(j), the prior's cell added to each part as
  // addPrior adds it (in single precision), in index order.
  const bool withPrior = this->measure.bayesType != bayesMaximumLikelihood && !earlyBuild();
  const float priorNumerator = static_cast<float>(c.priorNumerator);
  const float priorDenominator = static_cast<float>(c.priorDenominator);
  thread_local std::vector<double> parents;
  parentCounts(c, &parents);
  const int N = c.rows;
  const int q = c.configurations;
  double sum = 0;
  for (int x = 0; x < c.values; x++) {
    for (int j = 0; j < q; j++) {
      double n = c.n[static_cast<std::size_t>(x * q + j)];
      double d = parents[static_cast<std::size_t>(j)];
      if (withPrior) {
        n = n + priorNumerator;
        d = d + priorDenominator;
      }
      if (d != 0 && n / d > 0) sum += (n / N) * std::log2(n / d);
    }
  }
  return N * sum;
}

template <class T>
double Entropy<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("Entropy<T>::getMeasure not defined yet");
  } else {
    const double logLikelihood = MLEst<T>::getMeasure(table, prior);
    const int N = table->getTotalSample();
    // Minus the log-likelihood over N; written as a difference so that a
    // determined variable has entropy +0 (not -0): printed scores show no
    // sign, and a symmetrical uncertainty over it is minus infinity.
    return (0 - logLikelihood) / N;
  }
}

template <class T>
double Entropy<T>::getMeasureOfCounts(const detail::CountedVariable& counted) {
  const double logLikelihood = this->logLikelihoodOfCounts(counted);
  const int N = counted.rows;
  return (0 - logLikelihood) / N;
}

template <class T>
long double Entropy<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                   intList* conditioning) {
  if constexpr (std::is_same_v<T, int>) {
    if (sample != nullptr && this->measure.bayesType == bayesMaximumLikelihood &&
        this->measure.alpha == 0 && variables != nullptr && variables->GetSize() == 1) {
      Plan plan;
      double entropy = 0;
      if (planCount(sample, {variables, conditioning}, &plan) && fastEntropy(plan, &entropy))
        return entropy;
    }
  }
  return DependenceMeasure<T>::getMeasure(sample, variables, conditioning);
}

template <class T>
double MDL<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("MDL<T>::getMeasure not defined yet");
  } else {
    const double logLikelihood = MLEst<T>::getMeasure(table, prior);
    const int N = table->getTotalSample();
    int parameters;
    if (table->getConditionals() != nullptr) {
      const int q = table->getMarginals()->getSize();
      const int r = table->getConditionals()->getSize() / q;
      parameters = (r - 1) * q + (q - 1);
    } else {
      parameters = table->getMarginals()->getSize() - 1;
    }
    return -logLikelihood + (std::log2(N) / 2) * parameters;
  }
}

template <class T>
double MDL<T>::getMeasureOfCounts(const detail::CountedVariable& counted) {
  const double logLikelihood = this->logLikelihoodOfCounts(counted);
  const int N = counted.rows;
  const int q = counted.configurations;
  const int parameters =
      counted.conditioned ? (counted.values - 1) * q + (q - 1) : counted.values - 1;
  return -logLikelihood + (std::log2(N) / 2) * parameters;
}

template <class T>
long double SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample, intList* variables,
                                                  intList* conditioning) {
  if constexpr (std::is_same_v<T, float>) {
    (void)sample;
    (void)variables;
    (void)conditioning;
    notForReals<T>(
        "SymmetricalUncertainty<T>::getMeasure(MLSample<T>* sample, intList* varList, intList* "
        "conditionalVarList) not defined yet");
  } else {
    const long double given = Entropy<T>::getMeasure(sample, variables, conditioning);
    const long double alone = Entropy<T>::getMeasure(sample, variables, nullptr);
    return (given - alone) / given;
  }
}

template <class T>
double BayesScore<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("BayesScore<T>::getMeasure not defined yet");
  } else {
    VarsTable<Prob>* conditional = table->getConditionals();
    if (conditional != nullptr &&
        conditional->getDimension() != table->getMarginals()->getDimension() + 1)
      throw BadSize("BayesScore::getMeasure()");
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const VarsTable<Prob>* priors = prior->getProbabilityTable();
    const int r = probabilities->getDimensionSizes()[0];
    const int q = conditional != nullptr ? table->getMarginals()->getSize() : 1;
    const Prob* t = probabilities->getCells();
    const Prob* p = priors->getCells();
    double a = 0, b = 0;
    try {
      for (int j = 0; j < q; j++) {
        const double nj = t[j].getDenominator();
        if (nj != 0) {
          const double aj = p[j].getDenominator();
          a += std::lgamma(aj);
          b += std::lgamma(nj + aj);
        }
        for (int x = 0; x < r; x++) {
          const int i = x * q + j;
          if (t[i].getDenominator() == 0) continue;
          a += std::lgamma(t[i].getNumerator() + p[i].getNumerator());
          b += std::lgamma(p[i].getNumerator());
        }
      }
    } catch (const NonProb& e) {
      e.PrintMessage("BayesScore::getMeasure");
    }
    return a - b;
  }
}

template <class T>
double BayesScore<T>::getMeasureOfCounts(const detail::CountedVariable& c) {
  // Every prior cell is a(x, j) over a(j).
  thread_local std::vector<double> parents;
  parentCounts(c, &parents);
  const int q = c.configurations;
  double a = 0, b = 0;
  for (int j = 0; j < q; j++) {
    const double nj = parents[static_cast<std::size_t>(j)];
    if (nj != 0) {
      const double aj = c.priorDenominator;
      a += std::lgamma(aj);
      b += std::lgamma(nj + aj);
    }
    for (int x = 0; x < c.values; x++) {
      if (nj == 0) continue;
      a += std::lgamma(c.n[static_cast<std::size_t>(x * q + j)] + c.priorNumerator);
      b += std::lgamma(c.priorNumerator);
    }
  }
  return a - b;
}

template <class T>
double EmpiricalRisk<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("EmpiricalRisk<T>::getMeasure not defined yet");
  } else {
    (void)prior;
    const VarsTable<Prob>* probabilities = table->getProbabilityTable();
    const int r = probabilities->getDimensionSizes()[0];
    const int N = table->getTotalSample();
    const int q = probabilities->getSize() / r;
    const Prob* cells = probabilities->getCells();
    // n(j) is the count of the configuration in the parents' table, which
    // is the denominator every cell of the configuration was divided by;
    // summing the conditional cells instead (a sum of fractions above one)
    // is refused by the tables.  Without parents it is N.
    const VarsTable<Prob>* parents =
        table->getConditionals() != nullptr ? table->getMarginals() : nullptr;
    const int parentCells = parents != nullptr ? parents->getSize() : 1;
    double sum = 0;
    for (int j = 0; j < q; j++) {
      double m = cells[j].getNumerator();
      for (int x = 1; x < r; x++) {
        const double n = cells[x * q + j].getNumerator();
        if (n > m) m = n;
      }
      const double nj = parents != nullptr ? parents->getCells()[j % parentCells].getNumerator()
                                           : cells[j].getDenominator();
      const double w = nj / N;
      sum += m * w / N;
    }
    return sum;
  }
}

template <class T>
double InformationGain<T>::getMeasure(CPT* table, CPT* prior) {
  if constexpr (std::is_same_v<T, float>) {
    (void)table;
    (void)prior;
    notForReals<T>("InformationGain<T>::getMeasure not defined yet");
  } else {
    if (table->getConditionals() == nullptr) {
      std::cout << "Error in InformationGain::getMeasure";
      end();
    }
    Entropy<T> entropy(this->measure.bayesType, 0);
    CPT joint;
    joint.setMarginals(new VarsTable<Prob>(*table->getProbabilityTable()));
    const double first = entropy.getMeasure(&joint, prior);
    const double second = entropy.getMeasure(table, prior);
    return first - second;
  }
}

// ===========================================================================
// Correlation

Correlation<int>::Correlation(int classPosition, MLSample<int>* sample, BayesType bayesType,
                         float alpha)
    : DependenceMeasure<int>(bayesType, alpha), classPosition_(classPosition) {
  if (sample == nullptr) NullValue().PrintMessage("Correlation::Correlation");
  const int attributes =
      sample->listOfAttributes == nullptr ? 0 : sample->listOfAttributes->GetSize();
  cache_ = new DiagonalTable<double>(attributes, 0);
  cache_->initialize(kNotScored);
  classList_ = new intList(',');
  classList_->insertElement(classPosition);
  first_ = new intList(',');
  second_ = new intList(',');
  sample_ = new MLSample<int>(*sample, nullptr, nullptr);
}

Correlation<int>::~Correlation() {
  zap(cache_);
  zap(classList_);
  zap(first_);
  zap(second_);
  zap(sample_);
}

double Correlation<int>::score(int variable, int conditioning) {
  SymmetricalUncertainty<int> uncertainty(bayesMaximumLikelihood, 0);
  first_->Empty();
  first_->insertElement(variable);
  second_->Empty();
  second_->insertElement(conditioning);
  ++scored_;
  return static_cast<double>(uncertainty.getMeasure(sample_, first_, second_));
}

float Correlation<int>::getMeasure(intList* subset) {
  float total = 0, sum = 0;
  int size = 0;
  if (subset != nullptr) {
    size = subset->GetSize();
    for (auto* a = subset->GetFirst(); a != nullptr; a = a->next) {
      if (!(cache_->getValue(classPosition_, a->element) < kNotScored))
        cache_->setValue(classPosition_, a->element, score(classPosition_, a->element));
      total += cache_->getValue(classPosition_, a->element);
      for (auto* b = a->next; b != nullptr; b = b->next) {
        if (cache_->getValue(a->element, b->element) == kNotScored)
          cache_->setValue(a->element, b->element, score(a->element, b->element));
        sum += cache_->getValue(a->element, b->element);
      }
    }
  }
  return total / std::sqrt(size + sum);
}

double Correlation<int>::getMeasure(CPT*, CPT*) { return std::numeric_limits<double>::quiet_NaN(); }

// ===========================================================================
// Measures by code and the learning sample's entries

template <class T>
DependenceMeasure<T>* newMeasure(MeasureType code, BayesType bayesType, float alpha) {
  switch (code) {
    case measureERM:
      return new EmpiricalRisk<T>(bayesType, alpha);
    case measureSRM:
      std::cout << "Error in getMeasure: mSRM not implemented yet";
      end();
    case measureMDL:
      return new MDL<T>(bayesType, alpha);
    case measureEntropy:
      return new Entropy<T>(bayesType, alpha);
    case measureBayesScore:
      return new BayesScore<T>(bayesType, alpha);
    case measureSymmetricalUncertainty:
      return new SymmetricalUncertainty<T>(bayesType, alpha);
    case measureInformationGain:
      return new InformationGain<T>(bayesType, alpha);
    default:
      std::cout << "Error in getMeasureBasic, no measure for code " << static_cast<int>(code);
      end();
  }
}

template <class T>
float MLSample<T>::getMeasureBasic(MeasureType code, intList* variables, intList* conditioning,
                                   BayesType bayesType, float alpha) {
  std::unique_ptr<DependenceMeasure<T>> measure(newMeasure<T>(code, bayesType, alpha));
  const long double value = measure->getMeasure(this, variables, conditioning);
  return static_cast<float>(value);
}

template <class T>
float MLSample<T>::getMeasure(MeasureType code, intList* variables, intList* conditioning) {
  if (code == measureSRM) {
    std::cout << "Error in getMeasure: mSRM not implemented yet";
    end();
  }
  MeasureType base = measureERM;
  if (code == measureMDL || code == measureEntropy) base = measureEntropy;
  if (code == measureBayesScore) base = measureBayesScore;
  return getMeasureBasic(base, variables, conditioning, bayesMaximumLikelihood, 0);
}

template <class T>
float MLSample<T>::getEntropy(intList* variables, intList* conditioning) {
  return getMeasure(measureEntropy, variables, conditioning);
}

template <class T>
float MLSample<T>::getMutualInformation(intList* x, intList* y, intList* z) {
  static_assert(std::is_same_v<T, int>, "mutual information is for samples of codes");
  // One count of x, y and z gives both entropies when the counts can be
  // made from the column codes; the tables otherwise.
  if (x != nullptr && x->GetSize() == 1 && y != nullptr && y->GetSize() == 1) {
    Plan plan;
    if (planCount(this, {x, y, z}, &plan)) {
      std::vector<std::uint32_t> extended;
      countRows<true>(plan, &extended);
      const int values = plan.dimensions[0];
      // H(x | z): y summed over, its missing value included.
      std::vector<char> kept(plan.columns.size(), 1);
      kept[1] = 0;
      double rowsWithout = 0, rowsWith = 0;
      std::vector<double> withoutY = completeCounts(extended, plan.dimensions, kept, &rowsWithout);
      kept[1] = 1;
      std::vector<double> withY = completeCounts(extended, plan.dimensions, kept, &rowsWith);
      if (rowsWithout != 0 && rowsWith != 0) {
        const float first =
            asMeasure(entropyOfCounts(withoutY, values, static_cast<int>(withoutY.size()) / values));
        const float second =
            asMeasure(entropyOfCounts(withY, values, static_cast<int>(withY.size()) / values));
        return first - second;
      }
    }
  }
  const float first = getEntropy(x, z);
  std::unique_ptr<intList> given(joined(y, z));
  const float second = getEntropy(x, given.get());
  return first - second;
}

template <class T>
std::vector<float> MLSample<T>::getMutualInformations(int x, const std::vector<int>& ys,
                                                      intList* z) {
  static_assert(std::is_same_v<T, int>, "mutual information is for samples of codes");
  std::vector<float> result;
  result.reserve(ys.size());
  intList xs(','), y(',');
  xs.insertElement(x);
  y.insertElement(0);
  auto alone = [&](int position) {
    y.changeElementAtPos(position, 0);
    result.push_back(getMutualInformation(&xs, &y, z));
  };
  // The counts of x, y and z as getMutualInformation makes them, with what
  // depends on x and z alone worked out once: the code of each row's z
  // values, and H(x | z), whose counts (y summed over, its missing value
  // included) are those of x and z whatever y is.
  Plan shared;
  if (!planCount(this, {&xs, z}, &shared)) {
    for (int position : ys) alone(position);
    return result;
  }
  const ColumnCodes& codes = *shared.codes;
  const std::size_t rows = static_cast<std::size_t>(codes.rows());
  const std::size_t parts = shared.columns.size();
  // Each row's cell of z among the complete values of z (z's columns in
  // order, the last varying fastest), or -1 when a value of z is missing,
  // and whether its value of x is present.
  std::vector<int> zCell(rows, 0);
  long long zCells = 1;
  for (std::size_t k = 1; k < parts; k++) {
    const std::uint8_t* column = codes.column(shared.columns[k]);
    const int extent = shared.dimensions[k];
    for (std::size_t r = 0; r < rows; r++)
      zCell[r] = zCell[r] < 0 || column[r] >= extent ? -1 : zCell[r] * extent + column[r];
    zCells *= extent;
  }
  const std::uint8_t* xColumn = codes.column(x);
  const int values = shared.dimensions[0];
  long long sharedCells = 1;
  for (int d : shared.dimensions) sharedCells *= d + 1;
  ListOfAttributes* schema = listOfAttributes;
  // The counts of the complete rows by (x, j), j a configuration of the
  // conditioning variables, and by j alone; *complete is the number of
  // complete rows.  The entropy of x given them, as entropyOfCounts works
  // it out from those counts: its cells in index order (x first, then j),
  // the empty ones adding nothing.
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> parents;
  // log2(1 / n(j)) of each configuration, worked out once: most cells of
  // a large table hold a single row.
  std::vector<double> single;
  auto entropyGiven = [&](std::size_t configurations, double complete) {
    const int N = static_cast<int>(complete);
    double sum = 0;
    single.assign(configurations, 1.0);  // 1: not worked out yet (log2 of a share is <= 0)
    const std::uint32_t* n = counts.data();
    for (int v = 0; v < values; v++, n += configurations)
      for (std::size_t j = 0; j < configurations; j++) {
        if (n[j] == 0) continue;
        const double c = n[j];
        const double d = parents[j];
        double logShare;
        if (n[j] == 1) {
          if (single[j] > 0) single[j] = std::log2(c / d);
          logShare = single[j];
        } else {
          logShare = std::log2(c / d);
        }
        sum += (c / N) * logShare;
      }
    const double logLikelihood = N * sum;
    return (0 - logLikelihood) / N;
  };
  bool haveFirst = false;
  float first = 0;
  for (int position : ys) {
    // y must be a column the fast count takes, as planCount asks.
    bool fast = position >= 0 && position < schema->GetSize();
    for (int c : shared.columns) fast = fast && c != position;
    int yValues = 0;
    if (fast) {
      const Attribute* a = schema->getAttribute(position);
      yValues = a->GetTotalModalidades();
      fast = (a->GetTipoDistancia() == categorical || a->GetTipoDistancia() == ordinal) &&
             yValues >= 2 && yValues <= 255 &&
             sharedCells * (yValues + 1) <= kLargestFastTable && codes.held(position) &&
             codes.largest(position) <= yValues;
    }
    if (!fast) {
      alone(position);
      continue;
    }
    if (!haveFirst) {
      // H(x | z) over the rows complete in x and z, whatever y is.
      const std::size_t q = static_cast<std::size_t>(zCells);
      counts.assign(static_cast<std::size_t>(values) * q, 0);
      parents.assign(q, 0);
      double complete = 0;
      for (std::size_t r = 0; r < rows; r++) {
        if (xColumn[r] >= values || zCell[r] < 0) continue;
        const std::size_t j = static_cast<std::size_t>(zCell[r]);
        counts[xColumn[r] * q + j]++;
        parents[j]++;
        complete++;
      }
      if (complete == 0) {
        alone(position);
        continue;
      }
      first = asMeasure(entropyGiven(q, complete));
      haveFirst = true;
    }
    // H(x | y, z) over the rows complete in x, y and z.
    const std::uint8_t* yColumn = codes.column(position);
    const std::size_t q = static_cast<std::size_t>(yValues) * static_cast<std::size_t>(zCells);
    counts.assign(static_cast<std::size_t>(values) * q, 0);
    parents.assign(q, 0);
    double complete = 0;
    for (std::size_t r = 0; r < rows; r++) {
      if (xColumn[r] >= values || yColumn[r] >= yValues || zCell[r] < 0) continue;
      const std::size_t j = yColumn[r] * static_cast<std::size_t>(zCells) + static_cast<std::size_t>(zCell[r]);
      counts[xColumn[r] * q + j]++;
      parents[j]++;
      complete++;
    }
    if (complete == 0) {
      alone(position);
      continue;
    }
    const float second = asMeasure(entropyGiven(q, complete));
    result.push_back(first - second);
  }
  return result;
}

detail::PairsOnTables::PairsOnTables(ListOfAttributes* schema,
                                     const std::vector<int>& conditioning) {
  // The counts take columns that each take alone, while the extended table
  // of all of them (each number of values one more, so it only grows
  // column by column) stays within kLargestFastTable.
  const int attributes = schema == nullptr ? 0 : schema->GetSize();
  for (int p = 0; p < attributes; p++) {
    alone_.push_back(mayPlanCount(schema, {p}) ? 1 : 0);
    extent_.push_back(static_cast<long long>(schema->getAttribute(p)->GetTotalModalidades()) + 1);
  }
  for (int p : conditioning) {
    const bool inside = p >= 0 && p < attributes;
    conditioningAlone_ = conditioningAlone_ && inside && alone_[static_cast<std::size_t>(p)];
    if (conditioningAlone_ && conditioningCells_ <= kLargestFastTable)
      conditioningCells_ *= extent_[static_cast<std::size_t>(p)];
  }
}

bool detail::PairsOnTables::operator()(int x, int y) const {
  const std::size_t a = static_cast<std::size_t>(x), b = static_cast<std::size_t>(y);
  if (!conditioningAlone_ || !alone_[a] || !alone_[b]) return true;
  // Each extent is at most 256 and the conditioning cells at most 256
  // times kLargestFastTable: no overflow.
  return conditioningCells_ * extent_[a] * extent_[b] > kLargestFastTable;
}

void detail::planMeasureTables(TablePlan* plan, const std::vector<int>& sizes) {
  const std::size_t conditioning = sizes.empty() ? 0 : sizes.size() - 1;
  const CPT::Planned counted = CPT::planTables(plan, sizes, conditioning);
  // The prior table over every variable, then CPT(conditioning, prior): a
  // copy of it without conditioning variables; with them, its marginal,
  // then the conditional table, a copy divided by a marginal of its own.
  const int prior = plan->make(sizes, sizeof(Prob));
  std::vector<int> planned{prior};
  if (conditioning == 0) {
    planned.push_back(plan->make(sizes, sizeof(Prob)));
  } else {
    const std::vector<int> given(sizes.begin() + 1, sizes.end());
    planned.push_back(plan->make(given, sizeof(Prob)));
    const int divisor = plan->make(given, sizeof(Prob));
    planned.push_back(plan->make(sizes, sizeof(Prob)));
    plan->free(divisor);
  }
  for (int t : planned) plan->free(t);
  plan->free(counted.joint);
  if (counted.marginal >= 0) plan->free(counted.marginal);
}

template class DependenceMeasure<int>;
template class DependenceMeasure<float>;
template class MLEst<int>;
template class MLEst<float>;
template class Entropy<int>;
template class Entropy<float>;
template class MDL<int>;
template class MDL<float>;
template class SymmetricalUncertainty<int>;
template class SymmetricalUncertainty<float>;
template class BayesScore<int>;
template class BayesScore<float>;
template class EmpiricalRisk<int>;
template class EmpiricalRisk<float>;
template class InformationGain<int>;
template class InformationGain<float>;
template DependenceMeasure<int>* newMeasure<int>(MeasureType, BayesType, float);
template DependenceMeasure<float>* newMeasure<float>(MeasureType, BayesType, float);

template float MLSample<int>::getMeasureBasic(MeasureType, intList*, intList*, BayesType, float);
template float MLSample<float>::getMeasureBasic(MeasureType, intList*, intList*, BayesType, float);
template float MLSample<int>::getMeasure(MeasureType, intList*, intList*);
template float MLSample<float>::getMeasure(MeasureType, intList*, intList*);
template float MLSample<int>::getEntropy(intList*, intList*);
template float MLSample<int>::getMutualInformation(intList*, intList*, intList*);
template std::vector<float> MLSample<int>::getMutualInformations(int, const std::vector<int>&,
                                                                 intList*);

}  // namespace Ondrel
