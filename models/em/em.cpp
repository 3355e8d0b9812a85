#include "models/em/em.h"

#include <memory>
#include <vector>

#include "foundation/pointers.h"
#include "probability/sampling.h"
#include "probability/table.h"

namespace Ondrel {

template <class T>
EMClassifier<T>::EMClassifier() = default;

template <class T>
EMClassifier<T>::EMClassifier(MLSample<float>* s, int position, Container<float, list>* params,
                              VerbosityClass switches, LossFunction* loss, int depth)
    : Classifier(s, position, params, switches, loss) {
  set(s, depth);
  setFrequencies();
  setMLEstimations();
  runEMClassifierAlgorithm(0);
}

template <class T>
EMClassifier<T>::~EMClassifier() {
  zap(expectation);
  zap(estimate);
  zap(discreteSample);
  zap(frequencies);
}

template <class T>
void EMClassifier<T>::set(MLSample<float>* s, int depth) {
  maxDepth = depth;
  zap(expectation);
  zap(estimate);
  zap(discreteSample);
  discreteSample = s->getDiscreteSample();
}

template <class T>
void EMClassifier<T>::setFrequencies() {
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  // The joint table spans every attribute; the estimate, the expected counts
  // and the frequencies must share its cells, so the frequencies count all
  // attributes too, whatever their selection.
  schema->selectAll();
  // The tables of the joint size, sized together before the first is made
  // (a size that cannot be held ends the run here, before the counting and
  // the iterations): the frequencies with the counts read into them, the
  // estimate with the random start it is drawn from, then the expected
  // counts; the three tables stay held through the iterations.
  std::vector<int> sizes;
  for (auto* n = schema->GetFirst(); n != nullptr; n = n->next)
    sizes.push_back(n->element->GetTotalModalidades());
  const long long cells = detail::tableCellCount(sizes);
  if (cells < 0) detail::tableTooLarge("MultidimensionalTable::setSize", sizes);
  detail::TablePlan plan;
  plan.make(sizes, sizeof(double));
  plan.free(plan.make(sizes, sizeof(int)));
  plan.make(sizes, sizeof(double));
  plan.free(plan.make({static_cast<int>(cells > 0 ? cells - 1 : 0)}, sizeof(double)));
  plan.make(sizes, sizeof(double));
  detail::checkTablePlan("MultidimensionalTable::setSize", plan);
  zap(frequencies);
  frequencies = new VarsTable<double>(discreteSample->getSample(), schema);
}

template <class T>
void EMClassifier<T>::setMLEstimations() {
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  intList variables(schema->GetSize(), ',');
  std::unique_ptr<intList> dimensions(schema->getDimensionList(&variables));
  zap(estimate);
  estimate = new VarsTable<double>(&variables, dimensions.get());
  const int size = estimate->getSize();
  Multinomial start(1, size - 1);
  const double* p = start.getProbs();
  double sum = 0;
  for (int i = 0; i < size - 1; ++i) {
    estimate->setValue(i, p[i]);
    sum = sum + p[i];
  }
  estimate->setValue(size - 1, sum);
}

template <class T>
void EMClassifier<T>::runEMClassifierAlgorithm(int iteration) {
  for (int d = iteration;; ++d) {
    setExpectation();
    maximize();
    if (!(d < maxDepth)) break;
  }
}

template <class T>
void EMClassifier<T>::setExpectation() {
  zap(expectation);
  expectation = new VarsTable<double>(*frequencies);
  const std::vector<int>& sizes = estimate->getDimensionSizes();
  const int dimension = estimate->getDimension();
  std::vector<long long> strides(static_cast<std::size_t>(dimension), 1);
  for (int k = dimension - 2; k >= 0; --k)
    strides[static_cast<std::size_t>(k)] =
        strides[static_cast<std::size_t>(k + 1)] * sizes[static_cast<std::size_t>(k + 1)];
  const double* cells = estimate->getCells();
  std::vector<int> missing;
  std::vector<int> at;
  for (auto* n = discreteSample->getSample()->GetFirst(); n != nullptr; n = n->next) {
    Row<int>& row = *n->element;
    // The discrete schema's missing code of an attribute is its number of
    // values, the size of its dimension.
    missing.clear();
    long long base = 0;
    for (int k = 0; k < dimension; ++k) {
      const int code = row[k];
      if (code == sizes[static_cast<std::size_t>(k)]) {
        missing.push_back(k);
      } else {
        base += code * strides[static_cast<std::size_t>(k)];
      }
    }
    if (missing.empty()) continue;
    const double weight = estimate->getValue(row.data());
    // No completion of the row has any weight: it has nothing to share.
    if (weight == 0) continue;
    // Every completion once: the odometer over the missing attributes.
    at.assign(missing.size(), 0);
    long long index = base;
    for (;;) {
      expectation->addValue(static_cast<int>(index), cells[index] / weight);
      int j = static_cast<int>(missing.size()) - 1;
      for (; j >= 0; --j) {
        const std::size_t k = static_cast<std::size_t>(missing[static_cast<std::size_t>(j)]);
        index += strides[k];
        if (++at[static_cast<std::size_t>(j)] < sizes[k]) break;
        index -= strides[k] * sizes[k];
        at[static_cast<std::size_t>(j)] = 0;
      }
      if (j < 0) break;
    }
  }
}

template <class T>
void EMClassifier<T>::maximize() {
  const int size = estimate->getSize();
  for (int i = 0; i < size; ++i) estimate->setValue(i, expectation->getValue(i));
}

template <class T>
double* EMClassifier<T>::getFrequencies(Row<int>* codes) {
  double* scores = new double[classCount > 0 ? classCount : 1]();
  std::unique_ptr<double[]> guard(scores);
  bool weighed = false;
  for (int c = 0; c < classCount; ++c) {
    (*codes)[classPosition] = c;
    scores[c] = estimate->getValue(codes->data());
    if (scores[c] != 0) weighed = true;
  }
  // A row whose codes have no weight in the estimate scores every class
  // alike, so that the decision's tie-break decides.
  if (!weighed)
    for (int c = 0; c < classCount; ++c) scores[c] = 1;
  return guard.release();
}

template <class T>
double* EMClassifier<T>::GetClassFrequencies(Row<float>* row) {
  // The class's missing code holds the class place while the row is coded.
  Row<float> full(*row);
  const float placeholder =
      classAttribute->isContinuous() ? kMissingReal : static_cast<float>(classCount);
  full.insertElementAtPos(placeholder, classPosition);
  std::unique_ptr<Row<int>> codes(GetAttributeList()->getDiscretePositions(&full));
  return getFrequencies(codes.get());
}

template class EMClassifier<int>;

}  // namespace Ondrel
