/*
 * Chooses sets of attribute positions of a learning sample for one class attribute, in the mode
 * named by a selection code. MLSample<float>::select builds a Selection and passes the code to
 * getSelection, which dispatches to one of several paths: class-association filters on a discrete
 * view, ReliefF weights, wrappers and hill climbing that score candidate sets by inner
 * cross-validation or by a sample measure, or position lists read from a selection file. The
 * Selection keeps the class position, the marks of unmeasured positions, and a discrete view of
 * the sample that is built on first need and then reused. Each returned list is a new heap list
 * that the caller owns; selNone and unknown codes return null.
 */
#include "experiments/selection.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "experiments/classifier_test.h"
#include "experiments/modes.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"
#include "models/networks/bn.h"

namespace Ondrel {

namespace {

// The largest single-precision real: the threshold before any candidate.
constexpr float kNoThreshold = 3.4028235e38f;

// A null list counts as empty, so the parameter helpers below treat absent parameters as missing
// instead of dereferencing null.
int sizeOf(Container<float, list>* l) { return l == nullptr ? 0 : l->GetSize(); }

// True when the list has an element at pos, counted from 0; a list of two reals gives true for pos
// 1 and false for pos 2.
bool given(Container<float, list>* l, int pos) { return sizeOf(l) > pos; }

// There is no bounds check here, so callers test given first.
float elementAt(Container<float, list>* l, int pos) { return l->GetElement(pos); }

// Returns a new comma-separated list of the values in order, and the caller owns it. These small
// lists name columns of a view; for example, {classPosition, 0} has its second entry overwritten
// for each candidate.
Container<int, list>* positionsOf(std::initializer_list<int> values) {
  auto* result = new Container<int, list>(',');
  for (int v : values) result->list<int>::insertElement(v);
  return result;
}

// Calls the list<int> base's insertElement by qualified name, so the element goes on the end of
// the list.
void append(Container<int, list>* l, int v) { l->list<int>::insertElement(v); }

// The positions as reals, for the parameters of a manual selection.
Container<float, list>* asReals(Container<int, list>* positions) {
  // Each caller in this file frees the returned list, either through a unique_ptr or through the
  // owner in windowSelection.
  return positions->getFloatList();
}

// One mark per attribute position: whether the list holds it.
std::vector<char> marksOf(Container<int, list>* l, int n) {
  // A negative n gives an empty vector, and positions outside 0..n-1 are ignored, so stray entries
  // never index past the end; the list {2,5,2} with n 4 marks only position 2.
  std::vector<char> marks(static_cast<std::size_t>(n > 0 ? n : 0), 0);
  for (auto* q = l->GetFirst(); q != nullptr; q = q->next)
    if (q->element >= 0 && q->element < n) marks[static_cast<std::size_t>(q->element)] = 1;
  return marks;
}

// The Bayes type and prior weight of the filters: the first two selection
// parameters, 0 and 0 when absent.
BayesType bayesTypeOf(Container<float, list>* parameters) {
  // The first parameter is truncated to an int before the cast, so 1.9 gives type 1.
  return static_cast<BayesType>(given(parameters, 0) ? truncateToInt(elementAt(parameters, 0)) : 0);
}

float alphaOf(Container<float, list>* parameters) {
  return given(parameters, 1) ? elementAt(parameters, 1) : 0.0f;
}

// The measure of a class-association filter code, or null for a code
// without one.
std::unique_ptr<DependenceMeasure<int>> filterMeasure(SelMode code, BayesType bayesType,
                                                      float alpha) {
  // Each family gets the same Bayes type and weight: entropy codes get Entropy, MDL codes get MDL,
  // and Bayes codes get BayesScore. Any other code gives null, which classAssociationSelection
  // refuses.
  switch (code) {
    case selOneByOneEntropy:
    case selConditionalEntropy:
      return std::make_unique<Entropy<int>>(bayesType, alpha);
    case selOneByOneMDL:
    case selConditionalMDL:
    case selPairsMDL:
    case selOneByOneLDMDL:
    case selOneByOneMDLDistance:
      return std::make_unique<MDL<int>>(bayesType, alpha);
    case selOneByOneBayes:
    case selConditionalBayes:
    case selPairsBayes:
    case selOneByOneLDBayes:
    case selOneByOneBayesDistance:
      return std::make_unique<BayesScore<int>>(bayesType, alpha);
    default:
      return nullptr;
  }
}

// The measure type of a forward code on measures.
MeasureType forwardMeasure(SelMode code) {
  // Any code other than the four named falls through to the Bayes score; selForwardBayes is the
  // only other code that getThreshold sends here.
  switch (code) {
    case selForwardERM: return measureERM;
    case selForwardSRM: return measureSRM;
    case selForwardEntropy: return measureEntropy;
    case selForwardMDL: return measureMDL;
    default: return measureBayesScore;
  }
}

// The list without the class position.
Container<int, list>* withoutClass(Container<int, list>* l, int classPosition) {
  // Every copy of the class position is dropped, and the order of the other positions is kept; the
  // caller owns the new list.
  auto* rest = new Container<int, list>(',');
  for (auto* n = l->GetFirst(); n != nullptr; n = n->next)
    if (n->element != classPosition) append(rest, n->element);
  return rest;
}

}  // namespace

// --- the learning sample's entry ------------------------------------------------------

template <>
Container<int, list>* MLSample<float>::select(int classPosition, AlgType algorithm, SelMode code,
                                              VerbosityClass verbosity,
                                              LossFunction* lossFunction,
                                              Container<float, list>* parameters,
                                              const std::string& selectionFile,
                                              Container<float, list>* algorithmParameters,
                                              const std::vector<int>* unmeasured) {
  // The Selection lives on the stack, so its discrete view, schema and correlation measure are
  // freed when this call ends.
  try {
    Selection selection(this, classPosition, verbosity);
    // Without the vector, leaveOut is never called and the marks stay as the constructor left
    // them.
    if (unmeasured != nullptr) selection.leaveOut(*unmeasured);
    return selection.getSelection(code, algorithm, lossFunction, parameters, selectionFile,
                                  algorithmParameters);
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("MLSample<T>::select");
  }
}

// --- Selection ------------------------------------------------------------------------

Selection::Selection(MLSample<float>* sample, int classPosition, VerbosityClass verbosity)
    : classPosition(classPosition),
      allPositions(sample->getListOfAttributes()->GetSize(), ','),
      sample(sample),
      verbosity(verbosity) {
  // The discrete view is made when a code needs it; a schema that has none
  // is refused now, as making it would.  The schema of the view is kept for
  // the filters, which need no view.
  ListOfAttributes* schema = sample->getListOfAttributes();
  // plain stays true only while each attribute is neither continuous nor discretized; the loop
  // stops at the first attribute that is either.
  bool plain = true;
  for (auto* a = schema->GetFirst(); a != nullptr && plain; a = a->next)
    plain = a->element->GetTipoDistancia() != continuous && !a->element->isDiscretized();
  // A plain schema is shared with the sample. Otherwise the discrete list of attributes is owned
  // by discreteSchema and filterSchema points into it, so filterSchema lives exactly as long as
  // this Selection.
  if (plain) {
    filterSchema = schema;
  } else {
    discreteSchema.reset(schema->GetDiscreteListOfAttributes());
    filterSchema = discreteSchema.get();
  }
}

// The discrete view, the discrete schema and any correlation measure are released by their smart
// pointers.
Selection::~Selection() = default;

// The marks are rebuilt from scratch, so a second call replaces the first, and out-of-range
// positions are ignored; with n 5, the positions {1,7} mark only 1.
void Selection::leaveOut(const std::vector<int>& positions) {
  const int n = sample->getListOfAttributes()->GetSize();
  unmeasured.assign(static_cast<std::size_t>(n > 0 ? n : 0), 0);
  for (int p : positions)
    if (p >= 0 && p < n) unmeasured[static_cast<std::size_t>(p)] = 1;
}

// The view is built on the first call only; later calls return the same pointer, which stays owned
// by this Selection.
MLSample<int>* Selection::getDiscreteSample() {
  if (!discrete) discrete.reset(sample->getDiscreteSample());
  return discrete.get();
}

// Returns the filter schema, not the schema of a discrete sample, so calling it never forces the
// view to be built.
ListOfAttributes* Selection::getDiscreteSchema() { return filterSchema; }

Container<int, list>* Selection::getSelection(SelMode code, AlgType algorithm,
                                              LossFunction* lossFunction,
                                              Container<float, list>* parameters,
                                              const std::string& selectionFile,
                                              Container<float, list>* algorithmParameters) {
  try {
    switch (code) {
      case selNone:
        // Selects every attribute in the sample's own schema and returns no list.
        sample->getListOfAttributes()->selectAll();
        return nullptr;
      case selOneByOneWrapper:
        return oneByOneWrapperSelection(code, algorithm, algorithmParameters, lossFunction);
      case selTreeWrapper:
        return windowSelection(algorithm, algorithmParameters, lossFunction);
      case selUserList: {
        // Manual selection needs its positions in the parameters.
        if (parameters == nullptr) {
          std::cout << "Error 1 in manual selection";
          stop();
        }
        auto* result = new Container<int, list>(',');
        // Each real is truncated to a position, so 3.7 gives 3; these positions are not checked
        // against the schema's size.
        for (auto* n = parameters->GetFirst(); n != nullptr; n = n->next)
          append(result, truncateToInt(n->element));
        return result;
      }
      case selFromFile:
        return fileSelection(parameters, selectionFile, classPosition,
                             sample->getListOfAttributes()->GetSize());
      case selOneByOneEntropy:
      case selOneByOneMDL:
      case selOneByOneBayes:
      case selOneByOneLDMDL:
      case selOneByOneLDBayes:
      case selOneByOneMDLDistance:
      case selOneByOneBayesDistance:
        // The early build has no filters weighted with distances.
        if (earlyBuild() && (code == selOneByOneMDLDistance || code == selOneByOneBayesDistance))
          return nullptr;
        return classAssociationSelection(code, parameters, nullptr);
      case selConditionalEntropy:
      case selConditionalMDL:
      case selConditionalBayes:
        // The inner call runs the first pass, and its result becomes earlierResult, which the
        // outer call takes over and frees.
        return classAssociationSelection(
            code, parameters, classAssociationSelection(code, parameters, nullptr));
      case selPairsMDL:
      case selPairsBayes: {
        // The pair positions are appended after the one-by-one result; they never repeat an
        // earlier position, because the pair search skips those.
        std::unique_ptr<Container<int, list>> result(
            classAssociationSelection(code, parameters, nullptr));
        std::unique_ptr<Container<int, list>> pairs(
            classAssociationByPairsSelection(code, parameters, result.get()));
        for (auto* n = pairs->GetFirst(); n != nullptr; n = n->next) append(result.get(), n->element);
        return result.release();
      }
      case selReliefF:
        return reliefFSelection(algorithm, lossFunction, parameters, algorithmParameters);
      case selWrapperForward:
      case selForwardERM:
      case selForwardSRM:
      case selForwardEntropy:
      case selForwardMDL:
      case selForwardBayes:
        return hillClimbingSelection(code, true, algorithm, algorithmParameters, lossFunction);
      case selForwardCorrelation: {
        // The measure is built before the search so that getThreshold reuses it. It is reset
        // afterwards, so a later run builds a fresh one.
        correlation = std::make_unique<Correlation<int>>(classPosition, getDiscreteSample(),
                                                    bayesMaximumLikelihood, 0.0f);
        Container<int, list>* result =
            hillClimbingSelection(code, true, algorithm, algorithmParameters, lossFunction);
        correlation.reset();
        return result;
      }
      default:
        return nullptr;
    }
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("Selection::getSelection");
  }
}

// --- filters ----------------------------------------------------------------------------

Container<int, list>* Selection::classAssociationSelection(SelMode code,
                                                           Container<float, list>* parameters,
                                                           Container<int, list>* earlierResult) {
  // The earlier result is this operation's to free, whatever happens.
  std::unique_ptr<Container<int, list>> earlier(earlierResult);
  // Clears any partial selection on the sample's schema before measuring.
  sample->getListOfAttributes()->selectAll();
  std::unique_ptr<DependenceMeasure<int>> measure =
      filterMeasure(code, bayesTypeOf(parameters), alphaOf(parameters));
  if (!measure) {
    std::cout << "Selection::classAssociationSelection not implemented yet";
    end();
  }
  // This is either the sample's own schema or the owned discrete list, as the constructor chose.
  ListOfAttributes* schema = getDiscreteSchema();
  const int n = schema->GetSize();
  auto print = [this](long double conditional, long double marginal) {
    if (verbosity.selectionScores)
      std::cout << "\nConditional: " << conditional << " , marginal: " << marginal;
  };
  // Column 0 of every view built below holds the class, because each column list starts with the
  // class position.
  std::unique_ptr<Container<int, list>> first(positionsOf({0}));

  if (earlier == nullptr) {
    std::unique_ptr<Container<int, list>> result(positionsOf({classPosition}));
    // snp is true when the class has three values; the LD codes accept a candidate only when both
    // the class and the candidate have three values.
    const bool snp = schema->getTotalModalidades(classPosition) == 3;
    const bool ld = code == selOneByOneLDMDL || code == selOneByOneLDBayes;
    const bool neighbours = code == selOneByOneMDLDistance || code == selOneByOneBayesDistance;
    // Column 1 of the pair view is the candidate, which the conditional score conditions on.
    std::unique_ptr<Container<int, list>> second(positionsOf({1}));
    double reference = 0;
    // The class with every attribute, counted in one pass over the rows of
    // the sample; the discrete view is made only if a candidate needs the
    // copy of its columns.
    std::unique_ptr<ColumnPairCounts> pairCounts;
    // When counting from codes, one pass builds the class-by-attribute counts, and each pair view
    // gets the counts for its candidate; otherwise the view gets null counts.
    if (detail::countingFromCodes())
      pairCounts = std::make_unique<ColumnPairCounts>(sample, schema, classPosition);
    // Passing a lambda lets SampleColumns build the discrete view only when it needs the copy.
    auto view = [this] { return getDiscreteSample(); };
    // The class and the candidate, the candidate set in turn.
    std::unique_ptr<Container<int, list>> columns(positionsOf({classPosition, 0}));
    for (int i = 0; i < n; ++i) {
      // The class and unmeasured positions are never candidates.
      if (i == classPosition || !measured(i)) continue;
      // The class and the candidate over the rows that hold both.
      columns->GetFirst()->next->element = i;
      SampleColumns pair(schema, view, columns.get(), true,
                         pairCounts ? pairCounts->of(i) : nullptr);
      const bool snpCandidate = schema->getTotalModalidades(i) == 3;
      long double marginal;
      long double conditional;
      // For the LD codes, the marginal score uses the LD measure only when both attributes have
      // three values, while the conditional score always uses it.
      if (ld) {
        marginal = snp && snpCandidate
                       ? measure->getLDMeasureOfColumns(pair, first.get(), nullptr)
                       : measure->getMeasureOfColumns(pair, first.get(), nullptr);
        conditional = measure->getLDMeasureOfColumns(pair, first.get(), second.get());
      } else {
        marginal = measure->getMeasureOfColumns(pair, first.get(), nullptr);
        conditional = measure->getMeasureOfColumns(pair, first.get(), second.get());
      }
      // A candidate is chosen when the score given the candidate is better than the score without
      // it, as the measure's better method decides.
      bool chosen = measure->better(static_cast<double>(conditional), static_cast<double>(marginal));
      if (ld) chosen = chosen && snp && snpCandidate;
      if (chosen) append(result.get(), i);
      // A neighbour that was not chosen can still be added. At either end of the schema, the
      // single neighbour is added. For a class at 5 of 10, i 4 only records its distance; at i 6,
      // position 4 is added if 6 is farther, else 6 is added, so a tie goes to 6.
      if (neighbours && !chosen && std::abs(classPosition - i) == 1) {
        // The copy of the two attributes keeps their physical positions, so
        // their distance is the one in the whole schema.
        if (classPosition == 0 || classPosition == n - 1) {
          append(result.get(), i);
        } else if (i == classPosition - 1) {
          reference = schema->getDistance(classPosition, i);
        } else if (schema->getDistance(classPosition, i) > reference) {
          append(result.get(), classPosition - 1);
        } else {
          append(result.get(), i);
        }
      }
      // Prints both scores of each candidate only when the verbosity asks for selection scores.
      print(conditional, marginal);
    }
    return result.release();
  }

  // Second pass: each attribute not yet chosen, given those chosen.
  MLSample<int>* view = getDiscreteSample();
  // The result starts as a copy of the earlier positions, and new positions are appended to it.
  std::unique_ptr<Container<int, list>> result(earlier->clone());
  const int chosenCount = earlier->GetSize();
  std::vector<char> inEarlier = marksOf(earlier.get(), n);
  std::unique_ptr<Container<int, list>> conditioning(new Container<int, list>(','));
  // The view's columns are the earlier positions, which start with the class, then the candidate
  // at index chosenCount. So conditioning is every column but the class, and alone is the
  // candidate. With earlier {c,3,7}, the columns are {c,3,7,i}, alone is {3}, and conditioning is
  // {1,2,3}.
  for (int c = 1; c <= chosenCount; ++c) append(conditioning.get(), c);
  std::unique_ptr<Container<int, list>> alone(positionsOf({chosenCount}));
  for (int i = 0; i < n; ++i) {
    // Earlier positions, the class among them, are skipped along with unmeasured ones.
    if (inEarlier[static_cast<std::size_t>(i)] || !measured(i)) continue;
    std::unique_ptr<Container<int, list>> columns(earlier->clone());
    append(columns.get(), i);
    SampleColumns part(view, columns.get(), true);
    long double marginal = measure->getMeasureOfColumns(part, first.get(), alone.get());
    long double conditional = measure->getMeasureOfColumns(part, first.get(), conditioning.get());
    if (measure->better(static_cast<double>(conditional), static_cast<double>(marginal)))
      append(result.get(), i);
    print(conditional, marginal);
  }
  return result.release();
}

// Tests unordered pairs of measured attributes, leaving out the class. A pair is kept when one
// attribute scores better given the class and the other than it does alone.
Container<int, list>* Selection::classAssociationByPairsSelection(
    SelMode code, Container<float, list>* parameters, Container<int, list>* earlier) {
  // Clears the schema's selection, as the one-by-one filter does.
  sample->getListOfAttributes()->selectAll();
  BayesType bayesType = bayesTypeOf(parameters);
  float alpha = alphaOf(parameters);
  std::unique_ptr<DependenceMeasure<int>> measure;
  if (code == selPairsMDL) measure = std::make_unique<MDL<int>>(bayesType, alpha);
  if (code == selPairsBayes) measure = std::make_unique<BayesScore<int>>(bayesType, alpha);
  if (!measure) {
    std::cout << "Selection::classAssociationByPairsSelection not implemented yet";
    end();
  }
  MLSample<int>* view = getDiscreteSample();
  // The positions are counted on the discrete view's schema, and the earlier marks are sized to
  // it.
  const int n = view->getListOfAttributes()->GetSize();
  std::vector<char> inEarlier = marksOf(earlier, n);
  std::vector<char> inPairs(static_cast<std::size_t>(n), 0);
  auto pairs = std::make_unique<Container<int, list>>(',');
  std::unique_ptr<Container<int, list>> variable(positionsOf({1}));
  // The triple's columns are {class, i, j}. Variable {1} is i, and conditioning {0,2} is the class
  // and j.
  std::unique_ptr<Container<int, list>> conditioning(positionsOf({0, 2}));
  for (int i = 0; i < n; ++i) {
    if (i == classPosition || !measured(i)) continue;
    for (int j = i + 1; j < n; ++j) {
      if (j == classPosition || !measured(j)) continue;
      // A pair is skipped only when both of its attributes were chosen earlier; a pair with one
      // new attribute can still add that one.
      if (inEarlier[static_cast<std::size_t>(i)] && inEarlier[static_cast<std::size_t>(j)]) continue;
      // Every row stays: each measure counts the rows that hold its own
      // variables.
      std::unique_ptr<Container<int, list>> columns(positionsOf({classPosition, i, j}));
      SampleColumns triple(view, columns.get(), false);
      long double alone = measure->getMeasureOfColumns(triple, variable.get(), nullptr);
      long double with = measure->getMeasureOfColumns(triple, variable.get(), conditioning.get());
      if (!measure->better(static_cast<double>(with), static_cast<double>(alone))) continue;
      // Whichever of i and j is new is appended, once each, in the order first found.
      for (int x : {i, j}) {
        std::size_t at = static_cast<std::size_t>(x);
        if (inEarlier[at] || inPairs[at]) continue;
        inPairs[at] = 1;
        append(pairs.get(), x);
      }
    }
  }
  return pairs.release();
}

// --- ReliefF ----------------------------------------------------------------------------------

Container<int, list>* Selection::reliefFSelection(AlgType /*algorithm*/,
                                                  LossFunction* lossFunction,
                                                  Container<float, list>* parameters,
                                                  Container<float, list>* algorithmParameters) {
  // m defaults to every row, and a nonzero first parameter replaces it after truncation.
  const int rows = getDiscreteSample()->getSize();
  int m = rows;
  if (given(parameters, 0) && truncateToInt(elementAt(parameters, 0)) != 0)
    m = truncateToInt(elementAt(parameters, 0));
  // At most every row, once each; a negative count stands for all of them.
  if (m < 0 || m > rows) m = rows;
  // k defaults to 10, and a nonzero second parameter replaces it after truncation.
  int k = 10;
  if (given(parameters, 1) && truncateToInt(elementAt(parameters, 1)) != 0)
    k = truncateToInt(elementAt(parameters, 1));
  // The default threshold is 1/sqrt(m), so m 100 gives 0.1. With no rows, m is 0 and the threshold
  // is infinite, so no weight passes. A nonzero third parameter is used untruncated.
  double threshold = 1 / std::sqrt(static_cast<double>(m));
  if (given(parameters, 2) && elementAt(parameters, 2) != 0) threshold = elementAt(parameters, 2);

  // The early build reads no tables: its prior is the class's share of the
  // rows and its differences estimate nothing.
  std::unique_ptr<NB> learner;
  // The NB learner is built only outside the early build, and only to supply its CPTs; otherwise
  // the weights get null tables.
  if (!earlyBuild())
    learner = std::make_unique<NB>(sample, classPosition, algorithmParameters, verbosity,
                                   lossFunction);
  // The weights array holds one entry per attribute of the discrete view and is freed with this
  // scope.
  std::unique_ptr<double[]> weights(getAttributesQualityUsingReliefF(
      m, k, classPosition, learner ? learner->getCPTs() : nullptr));
  auto* result = new Container<int, list>(',');
  const int n = getDiscreteSample()->getListOfAttributes()->GetSize();
  // Only weights strictly above the threshold are kept, in position order.
  for (int i = 0; i < n; ++i)
    if (weights[static_cast<std::size_t>(i)] > threshold) append(result, i);
  return result;
}

// --- wrappers and hill climbing ------------------------------------------------------------

ClassificationResults* Selection::innerAccuracy(Container<float, list>* positions,
                                                AlgType algorithm,
                                                Container<float, list>* algorithmParameters,
                                                LossFunction* lossFunction) {
  // Runs a cross-validation ClassifierTest over the whole sample with the positions given as a
  // user list and no discretization. The caller owns the returned results.
  ClassifierTest inner(sample, nullptr, nullptr, testCrossValidation, 2, verbosity, classPosition,
                       lossFunction);
  // Deterministic decisions, so that every candidate is measured alike.
  return inner.getAveragedAccuracy(algorithm, discNone, algorithmParameters, nullptr, selUserList,
                                   positions, std::string(), 0);
}

// Makes one forward step from the class alone, adding the single best attribute if any candidate
// scores below kNoThreshold.
Container<int, list>* Selection::oneByOneWrapperSelection(
    SelMode code, AlgType algorithm, Container<float, list>* algorithmParameters,
    LossFunction* lossFunction) {
  std::unique_ptr<Container<int, list>> result(positionsOf({classPosition}));
  // best starts at the largest real, so the first finite threshold wins.
  float best = kNoThreshold;
  int found =
      findAttribute(result.get(), code, true, best, algorithm, algorithmParameters, lossFunction);
  if (found != -1) append(result.get(), found);
  return result.release();
}

// The forward search starts from the class alone, and the backward search starts from every
// position. It takes at most n-1 steps and stops early when a step finds no improvement. best
// carries over between steps, so each accepted step strictly lowers the threshold.
Container<int, list>* Selection::hillClimbingSelection(SelMode code, bool forward,
                                                       AlgType algorithm,
                                                       Container<float, list>* algorithmParameters,
                                                       LossFunction* lossFunction) {
  const int n = sample->getListOfAttributes()->GetSize();
  float best = kNoThreshold;
  std::unique_ptr<Container<int, list>> current(forward ? positionsOf({classPosition})
                                                       : allPositions.clone());
  for (int iteration = 0; iteration < n - 1; ++iteration) {
    int found = findAttribute(current.get(), code, forward, best, algorithm, algorithmParameters,
                              lossFunction);
    if (found == -1) break;
    if (forward) {
      append(current.get(), found);
    } else {
      // Removes the node of the position that findAttribute returned, which is in the current
      // list.
      current->removeNode(current->findElement(found));
    }
  }
  return current.release();
}

// Scores every neighbouring set and returns the position whose set has a threshold strictly below
// best, updating best through the reference. It returns -1 when none does; ties keep the lower
// position.
int Selection::findAttribute(Container<int, list>* current, SelMode code, bool forward,
                             float& best, AlgType algorithm,
                             Container<float, list>* algorithmParameters,
                             LossFunction* lossFunction) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  const int n = schema->GetSize();
  std::vector<char> inCurrent = marksOf(current, n);
  int chosen = -1;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<Container<int, list>> candidate;
    if (forward) {
      // Positions already present, the class included, are not added again.
      if (inCurrent[static_cast<std::size_t>(i)]) continue;
      candidate.reset(current->clone());
      append(candidate.get(), i);
    } else {
      // The backward search never removes the class.
      if (!inCurrent[static_cast<std::size_t>(i)] || i == classPosition) continue;
      candidate.reset(current->clone());
      candidate->removeNode(candidate->findElement(i));
    }
    // Each score is bracketed by select and removeSelection, so the schema's selection is cleared
    // before the next candidate.
    schema->select(candidate.get());
    float threshold = getThreshold(code, candidate.get(), algorithm, lossFunction,
                                   algorithmParameters);
    if (best > threshold) {
      best = threshold;
      chosen = i;
    }
    schema->removeSelection();
  }
  return chosen;
}

float Selection::getThreshold(SelMode code, Container<int, list>* candidates, AlgType algorithm,
                              LossFunction* lossFunction,
                              Container<float, list>* algorithmParameters) {
  switch (code) {
    case selWrapperForward: {
      std::unique_ptr<Container<float, list>> positions(asReals(candidates));
      std::unique_ptr<ClassificationResults> record(
          innerAccuracy(positions.get(), algorithm, algorithmParameters, lossFunction));
      return 1 - record->accuracy;
    }
    case selForwardERM:
    case selForwardSRM:
    case selForwardEntropy:
    case selForwardMDL:
    case selForwardBayes: {
      // The measure relates the class, as the target, to the candidates without the class.
      std::unique_ptr<Container<int, list>> target(positionsOf({classPosition}));
      std::unique_ptr<Container<int, list>> rest(withoutClass(candidates, classPosition));
      return -getDiscreteSample()->getMeasure(forwardMeasure(code), target.get(), rest.get());
    }
    case selForwardCorrelation: {
      // The measure is built here if the caller did not already build it.
      if (!correlation)
        correlation = std::make_unique<Correlation<int>>(classPosition, getDiscreteSample(),
                                                    bayesMaximumLikelihood, 0.0f);
      std::unique_ptr<Container<int, list>> rest(withoutClass(candidates, classPosition));
      return -correlation->getMeasure(rest.get());
    }
    default:
      std::cout << "Error in Selection::getThreshold";
      end();
  }
}

Container<int, list>* Selection::windowSelection(AlgType algorithm,
                                                 Container<float, list>* algorithmParameters,
                                                 LossFunction* lossFunction) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  // outer is the largest basic distance from the class, and the search starts trying half of it.
  float outer = static_cast<float>(schema->getMaxBasicDistance(classPosition));
  // The search replaces both through their pointers; they are freed however
  // it ends.
  Container<float, list>* current = nullptr;
  ClassificationResults* best = nullptr;
  // Owned holds references to the two pointers, so whatever treeWrapperSelection leaves in them is
  // freed when this scope ends.
  struct Owned {
    Container<float, list>*& current;
    ClassificationResults*& best;
    ~Owned() {
      zap(current);
      zap(best);
    }
  } owned{current, best};
  // The first reference is every position, scored once.
  current = asReals(&allPositions);
  best = innerAccuracy(current, algorithm, algorithmParameters, lossFunction);
  int lastSize = 0;
  treeWrapperSelection(lossFunction, algorithm, algorithmParameters, outer, outer / 2, best,
                       current, lastSize);
  auto result = std::make_unique<Container<int, list>>(',');
  // The positions are copied into the int result before Owned frees current.
  for (auto* n = current->GetFirst(); n != nullptr; n = n->next)
    append(result.get(), truncateToInt(n->element));
  return result.release();
}

// Each round scores the window of positions that getExtremes gives around the class at distance
// trial. The search stops when the window's size equals the current or last tried size, or when
// the accuracy ties best. For outer 8 and trial 4, a better window gives outer 4 and trial 2, and
// a worse one gives trial 6.
void Selection::treeWrapperSelection(LossFunction* lossFunction, AlgType& algorithm,
                                     Container<float, list>*& algorithmParameters, float outer,
                                     float trial, ClassificationResults*& best,
                                     Container<float, list>*& current, int& lastSize) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  for (;;) {
    Pair<int> extremes = schema->getExtremes(classPosition, trial);
    auto window = std::make_unique<Container<float, list>>(',');
    for (int i = extremes.getFirst(); i <= extremes.getSecond(); ++i)
      window->list<float>::insertElement(static_cast<float>(i));
    const int size = window->GetSize();
    // This size check is what ends the loop once the window stops changing.
    if (size == current->GetSize() || size == lastSize) return;
    std::unique_ptr<ClassificationResults> record(
        innerAccuracy(window.get(), algorithm, algorithmParameters, lossFunction));
    if (record->accuracy == best->accuracy) return;
    if (record->accuracy > best->accuracy) {
      lastSize = current->GetSize();
      // The old current and best are freed before the new ones are adopted; both are references,
      // so windowSelection sees the replacements.
      zap(current);
      current = window.release();
      zap(best);
      best = record.release();
      outer = trial;
      trial = trial / 2;
    } else {
      lastSize = size;
      trial = (outer + trial) / 2;
    }
  }
}

// --- the selection file ---------------------------------------------------------------------

namespace {

// Values may be separated by tabs, spaces, commas or line ends.
constexpr const char* kSelectionSeparators = "\t ,\n";


// A value of the selection file as the messages quote it.
std::string quoted(const std::string& text) {
  // An empty value is named explicitly, since bare quotes are easy to miss in a message.
  return text.empty() ? "\"\" (an empty value)" : "\"" + text + "\"";
}

// Prints the file, the line, the quoted value and the reason, then ends the process.
[[noreturn]] void refuseSelectionValue(const std::string& file, int line, const std::string& text,
                                       const std::string& what) {
  std::cout << "Error in SelSubmodeClass, file " << file << ", line " << line << ": "
            << quoted(text) << " " << what;
  end();
}

// One value of the selection file: an optional sign and digits (the empty
// text reads 0; a lone sign, without digits, is no integer), within the
// range of an int.
int selectionValue(const std::string& text, const std::string& file, int line) {
  // digits is the index of the first digit, which is 1 after a sign. "" reads 0, "+" is refused,
  // "-12" reads -12, and "3000000000" is refused as out of range.
  const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') refuseSelectionValue(file, line, text, "is not an integer");
  if (text.empty()) return 0;
  if (digits == text.size()) refuseSelectionValue(file, line, text, "is not an integer");
  // errno is cleared so that any ERANGE comes from this strtoll alone.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    refuseSelectionValue(file, line, text, "is beyond the range of an integer");
  return static_cast<int>(value);
}

// The selection file as read: one row of integers per line, and for each
// line the texts its values were read from.
struct SelectionRows {
  // Row i and texts[i] both come from line i + 1 of the file.
  Sample<int> rows;
  std::vector<std::vector<std::string>> texts;
};

// Every value is checked as it is read, so a bad value ends the process naming its line. A line is
// stored even when it has no values, which keeps the indices aligned with line numbers.
std::unique_ptr<SelectionRows> readSelectionFile(const std::string& file) {
  auto read = std::make_unique<SelectionRows>();
  std::ifstream in;
  OpenInput(file, &in);
  LineSplitter splitter(kSelectionSeparators);
  std::vector<std::string_view> tokens;
  while (anotherLineFollows(&in)) {
    const std::string line = CaptureLine(&in);
    // The line number is the count of lines stored so far plus 1.
    const int number = static_cast<int>(read->texts.size()) + 1;
    splitter.split(line, &tokens);
    auto row = std::make_unique<Row<int>>(',');
    std::vector<std::string> texts;
    for (std::string_view token : tokens) {
      texts.emplace_back(token);
      row->insertElement(selectionValue(texts.back(), file, number));
    }
    // The sample adopts the released row.
    read->rows.adopt(row.release());
    read->texts.push_back(std::move(texts));
  }
  return read;
}

// The positions of the line at `index` (from 0), each value lowered by
// `shift`.  A position outside the data set's `attributes` attributes ends
// the process with a message naming the file, the line and the value.
Container<int, list>* positionsOfLine(const SelectionRows& read, int index, int shift,
                                      const std::string& file, int attributes) {
  // The texts are read again and the shift is subtracted in long long, so no int overflows. With
  // shift 1 and 10 attributes, values 1 to 10 are accepted and 0 is refused.
  auto result = std::make_unique<Container<int, list>>(',');
  const std::vector<std::string>& texts = read.texts[static_cast<std::size_t>(index)];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const long long position =
        static_cast<long long>(selectionValue(texts[i], file, index + 1)) - shift;
    if (position < 0 || position >= attributes) {
      refuseSelectionValue(file, index + 1, texts[i],
                           "names no attribute; the data set has " + std::to_string(attributes) +
                               ", numbered from " + std::to_string(shift) + " to " +
                               std::to_string(attributes - 1 + shift));
    }
    append(result.get(), static_cast<int>(position));
  }
  return result.release();
}

// The row of the class in a file of one row per class attribute.
// The early build checks no name and reports a class beyond the rows
// without the figures and the rows.
Container<int, list>* rowOfClass(const std::string& file, int classPosition, int shift,
                                 int attributes) {
  // The line at index classPosition lists the positions for that class. A class equal to the line
  // count gets only itself, and a class beyond that ends the process.
  const bool early = earlyBuild();
  if (file.empty() && !early) {
    std::cout << "Error in SelSubmodeClass.rowSelection";
    end();
  }
  std::unique_ptr<SelectionRows> read = readSelectionFile(file);
  const int lines = read->rows.GetSize();
  if (classPosition > lines && early) {
    std::cout << "Error in SelSubmodeClass::rowSelection";
    end();
  }
  if (classPosition > lines) {
    std::cout << "Error 2 in SelSubmodeClass::rowSelection, i=" << classPosition
              << " is greater than " << lines << "\nKernels: " << read->rows;
    end();
  }
  // A class one past the last line is selected alone.
  if (classPosition == lines) return positionsOf({classPosition});
  return positionsOfLine(*read, classPosition, shift, file, attributes);
}

}  // namespace

// Reads the positions on the class's line as counted from 0.
Container<int, list>* SelSubmodeClass::rowSelection(int classPosition, int attributes) {
  return rowOfClass(fileName, classPosition, 0, attributes);
}

// Reads the positions on the class's line as counted from 1, then lowers them to 0-based
// positions.
Container<int, list>* SelSubmodeClass::rowSelectionStartingAt1(int classPosition, int attributes) {
  return rowOfClass(fileName, classPosition, 1, attributes);
}

// Uses the first line that holds the class position plus 1, counted from 1, and returns its
// positions lowered by 1. A class in no line gets only itself; the comparison is done in long long
// so the plus 1 cannot overflow.
Container<int, list>* SelSubmodeClass::blockSelection(int classPosition, int attributes) {
  if (fileName.empty()) {
    std::cout << "Error in SelSubmodeClass.rowSelection";
    end();
  }
  std::unique_ptr<SelectionRows> read = readSelectionFile(fileName);
  int index = 0;
  for (auto* n = read->rows.GetFirst(); n != nullptr; n = n->next, ++index) {
    for (int v : *n->element)
      if (static_cast<long long>(v) == static_cast<long long>(classPosition) + 1)
        return positionsOfLine(*read, index, 1, fileName, attributes);
  }
  return positionsOf({classPosition});
}

namespace {

// The submode is the first parameter truncated, or 0 when there are no parameters.
int submodeOf(Container<float, list>* parameters) {
  return given(parameters, 0) ? truncateToInt(elementAt(parameters, 0)) : 0;
}

// The early build does not check the name (its readers meet it).
void refuseEmptyName(const std::string& selectionFile) {
  if (!selectionFile.empty() || earlyBuild()) return;
  std::cout << "Error 2 in manual selection, the name of the selection file is empty (\"\"): "
               "-s=210 takes the mode and then the name of the file";
  end();
}

}  // namespace

// Checks the file before any selection is made, and only for the three file submodes. Blocks need
// a line holding the class position plus 1, and the row modes need a line at index classPosition.
void Selection::checkFileCoversClass(Container<float, list>* parameters,
                                     const std::string& selectionFile, int classPosition,
                                     ListOfAttributes* schema) {
  refuseEmptyName(selectionFile);
  const int submode = submodeOf(parameters);
  if (submode != subRowsFrom1 && submode != subRowsFrom0 && submode != subBlocks) return;
  std::unique_ptr<SelectionRows> read = readSelectionFile(selectionFile);
  // Names the class attribute and its position for the messages below.
  const std::string classAttribute = "the class attribute at position " +
                                     std::to_string(classPosition) + " (" +
                                     schema->getAttribute(classPosition)->name() + ")";
  if (submode == subBlocks) {
    for (auto* n = read->rows.GetFirst(); n != nullptr; n = n->next)
      for (int v : *n->element)
        if (static_cast<long long>(v) == static_cast<long long>(classPosition) + 1) return;
    std::cout << "Error in SelSubmodeClass, file " << selectionFile
              << " has no block that holds " << classAttribute << ": no line holds "
              << classPosition + 1 << ", its position counted from 1 as in the blocks";
    end();
  }
  const int lines = read->rows.GetSize();
  if (classPosition < lines) return;
  std::cout << "Error in SelSubmodeClass, file " << selectionFile << " has " << lines
            << (lines == 1 ? " line" : " lines") << " and " << classAttribute << " needs line "
            << classPosition + 1 << ": line i + 1 lists the positions for the class attribute "
               "at position i";
  end();
}

// The submode is read, the name is checked, and the call is routed to its reader; any other
// submode returns null.
Container<int, list>* Selection::fileSelection(Container<float, list>* parameters,
                                               const std::string& selectionFile,
                                               int classPosition, int attributes) {
  const int submode = submodeOf(parameters);
  refuseEmptyName(selectionFile);
  SelSubmodeClass file(static_cast<SelSubmode>(submode), selectionFile);
  switch (submode) {
    case subRowsFrom1: return file.rowSelectionStartingAt1(classPosition, attributes);
    case subRowsFrom0: return file.rowSelection(classPosition, attributes);
    case subBlocks: return file.blockSelection(classPosition, attributes);
    default: return nullptr;
  }
}

}  // namespace Ondrel
