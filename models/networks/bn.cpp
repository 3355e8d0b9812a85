/*
 * Builds Bayesian network classifiers over a discretised view of a float sample. GBN holds that
 * view, one parent list and one conditional probability table per attribute, and either a single
 * clique of potentials (direct mode) or a junction machine. Its set runs the subclass's
 * setParents, builds the tables, empties the discrete rows and then builds the inference
 * structure. BN joins this to Classifier: learn runs that build and then the subclass's set, which
 * shapes the junction tree, and GetClassFrequencies codes a row and returns a normalised class
 * posterior. NB, TAN, AN and UAN differ in how parents are chosen: the class alone, the class plus
 * a tree of class-conditioned mutual information, or lists read from a structure file that is
 * checked for range, duplicates and cycles.
 */
#include "models/networks/bn.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "data/discretization.h"
#include "foundation/numbers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"

namespace Ondrel {

namespace {

using IntList = Container<int, list>;

// Returns an owned comma-separated list holding the given values, inserted in the order given.
std::unique_ptr<IntList> listOf(std::initializer_list<int> values) {
  auto l = std::make_unique<IntList>(',');
  for (int v : values) l->insertElement(v);
  return l;
}

// For example, "NB" with 1.0 gives "NB with alpha=1.00"; snprintf truncates anything past the
// 64-byte buffer.
std::string formatAlpha(const char* model, float alpha) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s with alpha=%0.2f", model, static_cast<double>(alpha));
  return buffer;
}

}  // namespace

// ===========================================================================
// GBN

GBN::GBN() { init(); }

// Parameters are read by position. Element 0 equal to 1.0 selects direct inference, element 1 is
// the Bayes type, and element 2 is the prior weight, but only when that type is nonzero, where the
// weight defaults to 1. With type 0 the weight stays initialWeight. For example, {0, 2, 0.5} gives
// junction inference, type 2 and weight 0.5, while {1} gives direct inference, type 0 and weight
// initialWeight.
GBN::GBN(MLSample<float>* sample, Container<float, list>* parameters, VerbosityClass verbosity,
         int initialWeight, ListOfAttributes* sharedSchema) {
  // init comes first, so that every pointer the destructor frees starts null.
  init();
  if (sample == nullptr || sample->getListOfAttributes() == nullptr) {
    std::cout << "error in GBN::GBN";
    end();
  }
  // The view must exist before the width check below, which reads either its column copies or its
  // rows.
  makeDiscreteView(sample, sharedSchema);
  totalAttributes = sample->getListOfAttributes()->GetTotalAttributes();
  gbnVerbosity = verbosity;
  priorWeight = static_cast<float>(initialWeight);
  bayesType = static_cast<BayesType>(0);
  gbnParameters = parameters;
  const int count = parameters == nullptr ? 0 : parameters->GetSize();
  if (count >= 1) direct = (parameters->GetElement(0) == 1.0f);
  if (count >= 2) bayesType = static_cast<BayesType>(parameters->GetElement(1));
  if (bayesType != 0) {
    priorWeight = 1.0f;
    if (count >= 3) priorWeight = parameters->GetElement(2);
  }
  // The coded width must equal the attribute count. Column copies without rows, or a missing row
  // set, throw NullValue; a width mismatch only prints a message.
  int length = 0;
  if (columns_ != nullptr) {
    if (columns_->rows() == 0) throw NullValue(" in list<T>::GetElement");
    length = columns_->width();
  } else {
    Sample<int>* rows = discreteSample->getSample();
    if (rows == nullptr) throw NullValue(" in list<T>::GetElement");
    length = rows->GetFirstElement()->GetSize();
  }
  if (length != totalAttributes) BadSize().PrintMessage("GBN::set", totalAttributes, length);
}

void GBN::makeDiscreteView(MLSample<float>* sample, ListOfAttributes* sharedSchema) {
  // The schema first, as getDiscreteSample makes it, then the codes of the
  // rows: as column copies when every column fits them, which is all the
  // tables need; as rows of codes otherwise.
  ListOfAttributes* schema = sample->getListOfAttributes();
  // Without continuous or cut attributes the discrete schema copies every
  // attribute as it is: a copy the caller holds already does as well.
  bool plain = sharedSchema != nullptr && sharedSchema->GetSize() == schema->GetSize();
  for (auto* n = schema->GetFirst(); plain && n != nullptr; n = n->next)
    plain = n->element->GetTipoDistancia() != continuous && !n->element->isDiscretized();
  ListOfAttributes* discrete = plain ? sharedSchema : schema->GetDiscreteListOfAttributes();
  // Recorded so that the destructor detaches a schema the caller still holds instead of deleting
  // it.
  schemaBorrowed_ = plain;
  discreteSample = new MLSample<int>(sample->getFileName(), sample->getPositionsFileName(),
                                     new Sample<int>(), sample->getVerbosity(), discrete);
  source_ = sample;
  Sample<float>* rows = sample->getSample();
  if (rows != nullptr) {
    // Copies left with the sample hold the same bytes as copies made here.
    columns_ = sample->takeRowCodes();
    // Taken codes are kept only if their width is the schema size, or 0 when they hold no rows.
    // For example, width 4 on a 5-attribute schema is dropped.
    if (columns_ != nullptr && columns_->width() != (columns_->rows() == 0 ? 0 : schema->GetSize()))
      columns_.reset();
    // A part left sorted columns reads its discretised columns down them.
    if (columns_ == nullptr) columns_ = SortedColumns::codesOf(*sample);
    if (columns_ == nullptr) columns_ = std::make_unique<ColumnCodes>(*rows, *schema);
    // When every column fits the copies, no rows of codes are built. Otherwise the copies go and
    // each row is coded through the schema.
    if (columns_->allHeld()) return;
    columns_.reset();
  }
  makeDiscreteRows();
}

// Fills the discrete rows only when they are empty and a source with rows remains. A second call
// does nothing, and so does any call after releaseRows clears source_.
void GBN::makeDiscreteRows() {
  Sample<int>* codes = discreteSample->getSample();
  if (codes->GetSize() > 0 || source_ == nullptr || source_->getSample() == nullptr) return;
  ListOfAttributes* schema = source_->getListOfAttributes();
  // Transposes the column bytes into rows. For example, columns [0,1] and [2,0] give rows [0,2]
  // and [1,0].
  if (columns_ != nullptr && columns_->allHeld() && columns_->rows() == source_->getSize()) {
    // Every code is in the column copies already (each a byte).
    const int width = columns_->width();
    std::vector<const std::uint8_t*> columns;
    for (int c = 0; c < width; c++) columns.push_back(columns_->column(c));
    for (int r = 0; r < columns_->rows(); r++) {
      std::vector<int> row(static_cast<std::size_t>(width));
      for (int c = 0; c < width; c++) row[static_cast<std::size_t>(c)] = columns[static_cast<std::size_t>(c)][r];
      codes->adopt(new Row<int>(std::move(row), ','));
    }
    return;
  }
  // Without usable column copies, each source row is coded through the schema.
  for (auto* n = source_->getSample()->GetFirst(); n != nullptr; n = n->next)
    codes->adopt(schema->getDiscretePositions(n->element));
}

// parents and cpts are arrays of totalAttributes entries. A borrowed schema is released from the
// discrete sample before that sample is deleted.
GBN::~GBN() {
  zaparr(parents, totalAttributes);
  zaparr(cpts, totalAttributes);
  zap(junction);
  if (schemaBorrowed_ && discreteSample != nullptr) discreteSample->releaseListOfAttributes();
  zap(discreteSample);
  zap(fullClique);
}

// Resets only the owned structures and flags; verbosity and parameters are set by the constructor
// afterwards.
void GBN::init() {
  columns_.reset();
  source_ = nullptr;
  schemaBorrowed_ = false;
  direct = false;
  fullClique = nullptr;
  junction = nullptr;
  discreteSample = nullptr;
  parents = nullptr;
  cpts = nullptr;
}

// The order is needed: the tables read the parent lists, the rows are dropped only after every
// table has counted them, and the clique is built from the finished tables.
void GBN::set() {
  setParents();
  if (gbnVerbosity.structure) printParents();
  checkModelMemory();
  setProbTables();
  releaseRows();
  if (direct) {
    createClique();
  } else {
    setUndirectedBN();
  }
}

// Prints only for the junction path, and only when the structure verbosity is on and a tree
// exists.
void GBN::report() {
  if (gbnVerbosity.structure && !direct && junction != nullptr &&
      junction->getJunctionTree() != nullptr)
    std::cout << *junction->getJunctionTree();
}

// Attributes and parents are printed with 1-based numbers; the heading is printed only for
// selected attributes.
void GBN::printParents() {
  if (parents == nullptr) {
    std::cout << "Error in GBN::print()";
    end();
  }
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  for (int i = 0; i < totalAttributes; i++) {
    Attribute* a = schema->getAttribute(i);
    if (a->isSelected())
      std::cout << "\nParents for attribute " << i + 1 << " (" << a->name() << ") are: ";
    IntList* p = parents[i];
    if (p == nullptr) continue;
    for (auto* q = p->GetFirst(); q != nullptr; q = q->next) {
      std::cout << q->element + 1 << " (" << schema->getAttribute(q->element)->name() << ")"
                << (q->next != nullptr ? ", " : ".");
    }
  }
  std::cout << "\n";
}

// Each table covers its attribute followed by that attribute's parents. For example, attribute 3
// with parents {0} counts over variables 3 then 0, conditioned on the parent list itself.
void GBN::setProbTables() {
  ListOfAttributes* schema = discreteSample->getListOfAttributes();
  // Every table counts over the same rows: the counts read compact copies
  // of the columns, made once here and dropped afterwards.
  Sample<int>* rows = columns_ != nullptr ? nullptr : discreteSample->getSample();
  if (rows != nullptr) rows->getColumnCodes();
  // The array is allocated once, with at least one slot. On a rebuild, each old table is freed
  // before being replaced.
  if (cpts == nullptr) {
    cpts = new CPT*[totalAttributes > 0 ? totalAttributes : 1];
    for (int i = 0; i < totalAttributes; i++) cpts[i] = nullptr;
  }
  for (int i = 0; i < totalAttributes; i++) {
    IntList variables(',');
    variables.insertElement(i);
    IntList* p = parents == nullptr ? nullptr : parents[i];
    // The tables only read the conditioning list: the parent list serves.
    IntList* conditioning = nullptr;
    if (p != nullptr && p->GetSize() > 0) {
      variables.copyPaste(p);
      conditioning = p;
    }
    std::unique_ptr<IntList> dimensions(schema->getDimensionList(&variables));
    zap(cpts[i]);
    if (columns_ != nullptr) {
      cpts[i] = new CPT(*columns_, &variables, conditioning, dimensions.get(), bayesType,
                        priorWeight, schema, 1.0f);
    } else {
      cpts[i] = new CPT(discreteSample->getSample(), &variables, conditioning, dimensions.get(),
                        bayesType, priorWeight, schema, 1.0f);
    }
  }
  if (rows != nullptr) rows->forgetColumnCodes();
}

// Any previous clique is freed first. The new one holds a node for every attribute and one
// potential per table, in attribute order.
void GBN::createClique() {
  zap(fullClique);
  auto* clique = new Clique();
  auto* potential = new PotentialList();
  for (int i = 0; i < totalAttributes; i++) {
    Node n(i);
    clique->insertElement(&n);
    potential->adopt(cpts[i]->convertToPotential());
  }
  clique->adoptPotential(potential);
  fullClique = clique;
}

// The junction machine takes the parent lists and tables as they stand after setProbTables.
void GBN::setUndirectedBN() {
  zap(junction);
  junction = new UndirectedBN(discreteSample, priorWeight, parents, cpts);
}

// The query is given a copy of the codes, so the caller's list is left as passed. The result is
// normalised by finishPosterior.
double* GBN::getPosteriorProb(int classPosition, Container<int, list>* codes, bool viaDirect) {
  std::unique_ptr<IntList> copy(new IntList(*codes));
  double* distribution = viaDirect ? getNewPosteriorProb(classPosition, copy.get())
                                   : junction->getPosteriorProb(classPosition, copy.get());
  copy.reset();
  return finishPosterior(distribution, classPosition);
}

// codes must hold totalAttributes entries. The direct path needs them as a list; the junction path
// reads the array as is.
double* GBN::getPosteriorProb(int classPosition, const int* codes, bool viaDirect) {
  if (viaDirect) {
    IntList l(',');
    for (int i = 0; i < totalAttributes; i++) l.insertElement(codes[i]);
    return getPosteriorProb(classPosition, &l, viaDirect);
  }
  return finishPosterior(junction->getPosteriorProb(classPosition, codes), classPosition);
}

// Normalises in place over the class's number of values. An all-zero distribution raises
// ZeroValue, which is only reported, and the array is returned unnormalised.
double* GBN::finishPosterior(double* distribution, int classPosition) {
  const int size = discreteSample->getListOfAttributes()->getTotalModalidades(classPosition);
  try {
    normalize(distribution, size);
  } catch (const ZeroValue& e) {
    e.PrintMessage("GBN::getPosteriorProb");
  }
  if (gbnVerbosity.individualResults) {
    for (int c = 0; c < size; c++) std::cout << "\t" << print(distribution[c]);
    std::cout << "\n";
  }
  return distribution;
}

// Builds the full clique on first use. Evidence is applied to a copy, so the stored clique serves
// the next query unchanged.
double* GBN::getNewPosteriorProb(int classPosition, Container<int, list>* codes) {
  if (fullClique == nullptr) createClique();
  std::unique_ptr<Clique> copy(new Clique(*fullClique));
  copy->getPotential()->removeInconsistenciesWithEvidence(codes);
  std::unique_ptr<IntList> positions(listOf({classPosition}));
  return classQuery(copy.get(), positions.get(), discreteSample->getListOfAttributes(), cpts,
                    totalAttributes, classPosition, codes);
}

double* GBN::getJunctionTreePosteriorProb(int classPosition, Container<int, list>* codes) {
  return junction->getPosteriorProb(classPosition, codes);
}

// Coordinates follow the table's variable order: the attribute's own code, then its parents' codes
// in list order. An undefined cell counts as 1.0. For example, attribute 2 with parents {0,4} and
// codes [1,0,2,0,3] gives coordinates [2,1,3].
double GBN::getAttributeProb(int position, Container<int, list>* codes) {
  std::vector<int> coords;
  coords.push_back(codes->GetElement(position));
  IntList* p = parents[position];
  if (p != nullptr)
    for (auto* q = p->GetFirst(); q != nullptr; q = q->next) coords.push_back(codes->GetElement(q->element));
  Prob value = cpts[position]->getValue(coords.data());
  return value.isUndefined() ? 1.0 : value.convert();
}

// ===========================================================================
// BN

BN::BN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
       VerbosityClass verbosity, LossFunction* lossFunction)
    : Classifier(sample, classPosition, parameters, verbosity, lossFunction,
                 TrainingRows::borrowed),
      GBN(sample, parameters, verbosity, Classifier::classCount, GetAttributeList()) {}

BN::BN() {}

BN::~BN() {}

// In direct mode the clique from GBN::set is all that is needed. Otherwise the subclass's set
// shapes the junction machine that GBN::set created.
void BN::learn() {
  GBN::set();
  if (!direct) set();
  report();
  if (Classifier::verbosity.parameters) printProbabilityTables();
}

void GBN::releaseRows() {
  // Nothing reads the discrete rows once the tables are built (the junction
  // machine reads the schema only); on wide data they are as large as the
  // sample itself.
  if (discreteSample != nullptr && discreteSample->getSample() != nullptr)
    discreteSample->getSample()->Empty();
  // Clearing source_ makes any later makeDiscreteRows a no-op.
  columns_.reset();
  source_ = nullptr;
}

// The row lacks the class, so the placeholder is inserted at the class position before coding. For
// example, [a,b] with class position 1 becomes [a, placeholder, b].
Row<int>* BN::discretizePattern(Row<float>* row, int placeholder) {
  Row<float> whole(*row);
  whole.insertElementAtPos(storedPlaceholder(placeholder), classPosition);
  return GetAttributeList()->getDiscretePositions(&whole);
}

float BN::storedPlaceholder(int placeholder) const {
  // A discretised class (a continuous one, cut for imputation) stores reals:
  // its missing code is stored as the missing real, which every real below
  // it would not be.
  if (placeholder == classCount && classAttribute != nullptr && classAttribute->isDiscretized())
    return kMissingReal;
  return static_cast<float>(placeholder);
}

// Only rows one value shorter than the attribute count take the buffered path. Any other length is
// coded through discretizePattern into a list.
double* BN::GetClassFrequencies(Row<float>* row) {
  if (row->GetSize() + 1 != attributeCount) {
    std::unique_ptr<Row<int>> codes(discretizePattern(row, classCount));
    IntList l(',');
    for (int v : *codes) l.insertElement(v);
    return getPosteriorProb(classPosition, &l, direct);
  }
  // discretizePattern's coding, attribute by attribute, into one buffer.
  if (coding_.empty()) {
    ListOfAttributes* schema = GetAttributeList();
    for (auto* n = schema->GetFirst(); n != nullptr; n = n->next) coding_.push_back(n->element);
    codes_.assign(coding_.size(), 0);
  }
  const float placeholder = storedPlaceholder(classCount);
  int j = 0;
  // j steps through the row and skips the class position. For example, with 4 attributes and class
  // position 2, row [x0,x1,x3] is coded as x0, x1, placeholder, x3.
  for (int i = 0; i < attributeCount; i++) {
    const Attribute* a = coding_[static_cast<std::size_t>(i)];
    // A continuous attribute only prints a message; coding carries on.
    if (a->GetTipoDistancia() == continuous)
      BadFormat().PrintMessage(
          "in ListOfAttributes::getDiscretePositions, attributes must be first discretized");
    const float stored = i == classPosition ? placeholder : (*row)[j++];
    codes_[static_cast<std::size_t>(i)] = truncateCode(a->GetPureValue(stored));
  }
  return getPosteriorProb(classPosition, codes_.data(), direct);
}

// --- the table listing -----------------------------------------------------

void BN::printProbabilityTables() {
  // One heading and one body per attribute, in position order.
  for (int i = 0; i < attributeCount; i++) {
    printHeading(i);
    printBody(i);
  }
  std::cout << "\n";
}

namespace {

// Whether the attribute's values are intervals between cut points.
bool hasIntervals(Attribute* a) {
  return a->GetTipoDistancia() == continuous || a->GetTipoDistancia() == discretized;
}

// The cut points are returned in list order; the result is empty when the attribute has none.
std::vector<float> cutsOf(Attribute* a) {
  std::vector<float> cuts;
  if (a->GetIntervals() != nullptr)
    for (auto* q = a->GetIntervals()->GetFirst(); q != nullptr; q = q->next) cuts.push_back(q->element);
  return cuts;
}

}  // namespace

// Columns list the parents' names, then one label per value. For interval attributes, n values
// come from n-1 cuts. For example, cuts {2.5, 7} give ]-,2.5], ]2.5,7], ]7,-[.
void BN::printHeading(int position) {
  ListOfAttributes* schema = GetAttributeList();
  Attribute* a = schema->getAttribute(position);
  IntList* p = parents[position];
  std::cout << "\n\nProbability table for attribute " << a->name() << " (" << position + 1
            << ")\n\t";
  if (p != nullptr && p->GetSize() > 0) {
    for (auto* q = p->GetFirst(); q != nullptr; q = q->next)
      std::cout << "|\t" << schema->getAttribute(q->element)->name() << "\t";
  } else {
    std::cout << "\t";
  }
  std::vector<float> cuts = cutsOf(a);
  // An interval attribute without cut points prints "not disc" and calls end.
  if (hasIntervals(a) && cuts.empty()) {
    std::cout << "not disc";
    end();
  }
  std::cout << "||";
  const int n = a->GetTotalModalidades();
  for (int v = 0; v < n; v++) {
    if (!hasIntervals(a)) {
      std::cout << "\t" << a->GetStringValue(static_cast<float>(v)) << "\t|";
    } else if (v == 0) {
      std::cout << "\t]-," << cuts[0] << "]\t |";
    } else if (v == n - 1) {
      std::cout << "\t]" << cuts[static_cast<std::size_t>(v - 1)] << ",-[\t |";
    } else {
      std::cout << "\t]" << cuts[static_cast<std::size_t>(v - 1)] << ","
                << cuts[static_cast<std::size_t>(v)] << "]\t |";
    }
  }
  std::cout << "|\n";
}

// Rows are the parent configurations: the table size divided by the value count. For example, 12
// cells over 3 values gives 4 rows; without parents there is a single row.
void BN::printBody(int position) {
  Attribute* a = GetAttributeList()->getAttribute(position);
  IntList* p = parents[position];
  const bool hasParents = p != nullptr && p->GetSize() > 0;
  const int n = a->GetTotalModalidades();
  const int configurations = hasParents ? cpts[position]->getSize() / n : 1;
  if (position == classPosition) std::cout << "\t";
  for (int r = 0; r < configurations; r++) {
    if (hasParents) printHasParents(position, r);
    printCommonColumns(position, r, configurations);
    std::cout << "||\t\n";
  }
}

// Index 0 of the coordinates is the attribute's own value, so the parents' values start at index
// 1, matching the parent list order.
void BN::printHasParents(int position, int configuration) {
  ListOfAttributes* schema = GetAttributeList();
  std::vector<int> coords = cpts[position]->getPositions(configuration);
  int j = 1;
  for (auto* q = parents[position]->GetFirst(); q != nullptr; q = q->next, j++) {
    Attribute* parent = schema->getAttribute(q->element);
    const int v = coords[static_cast<std::size_t>(j)];
    std::cout << "\t|";
    if (!hasIntervals(parent)) {
      std::cout << "\t" << parent->GetStringValue(static_cast<float>(v));
      continue;
    }
    std::vector<float> cuts = cutsOf(parent);
    const int last = parent->GetTotalModalidades() - 1;
    if (v == 0) {
      std::cout << "\t]-,";
    } else {
      std::cout << "\t[" << cuts[static_cast<std::size_t>(v - 1)] << ", ";
    }
    if (v == last) {
      std::cout << "-[,";
    } else {
      std::cout << "\t" << cuts[static_cast<std::size_t>(v)] << "]";
    }
  }
}

// Cells are laid out value-major. For example, with 4 configurations, value 2 of configuration 1
// is cell 1 + 4·2 = 9.
void BN::printCommonColumns(int position, int configuration, int configurations) {
  Attribute* a = GetAttributeList()->getAttribute(position);
  IntList* p = parents[position];
  const bool hasParents = p != nullptr && p->GetSize() > 0;
  const int n = a->GetTotalModalidades();
  VarsTable<Prob>* table = cpts[position]->getProbabilityTable();
  std::cout << "\t|";
  for (int v = 0; v < n; v++) {
    const Prob cell = table->getValue(configuration + configurations * v);
    std::cout << "|";
    // "---" is printed only for undefined cells in tables with parents; cells of parentless tables
    // are always converted.
    if (hasParents && cell.isUndefined()) {
      std::cout << "\t" << "---" << "\t";
      continue;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.3f", cell.convert());
    std::cout << print(static_cast<const Quotient<double>&>(cell)) << "\t" << buffer << "\t";
  }
}

// ===========================================================================
// NB

NB::NB(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
       VerbosityClass verbosity, LossFunction* lossFunction)
    : BN(sample, classPosition, parameters, verbosity, lossFunction) {
  // Learning runs in the constructor, so the object is ready to classify once built.
  learn();
}

// Keeps any existing parents. Each selected non-class attribute gets the class as its only parent;
// the class and unselected attributes get empty lists.
void NB::setParents() {
  if (parents != nullptr) return;
  ListOfAttributes* schema = GetAttributeList();
  parents = new IntList*[attributeCount > 0 ? attributeCount : 1];
  for (int i = 0; i < attributeCount; i++) {
    parents[i] = new IntList(',');
    if (i != classPosition && schema->getAttribute(i)->isSelected())
      parents[i]->insertElement(classPosition);
  }
}

void NB::set() { junction->setJunctionTreeNB(classPosition); }

// The text is stored in description, so the returned reference outlives the call.
const std::string& NB::print() {
  description = formatAlpha("NB", priorWeight);
  return description;
}

// ===========================================================================
// TAN

TAN::TAN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
         VerbosityClass verbosity, LossFunction* lossFunction)
    : BN(sample, classPosition, parameters, verbosity, lossFunction) {
  learn();
}

// The tree is freed before the node set it was built over.
TAN::~TAN() {
  tree.reset();
  treeNodes.reset();
  order.reset();
}

// Builds the class-only parent lists once, leaving any that already exist.
void TAN::setParents2() {
  if (parents != nullptr) return;
  ListOfAttributes* schema = GetAttributeList();
  parents = new IntList*[attributeCount > 0 ? attributeCount : 1];
  for (int i = 0; i < attributeCount; i++) {
    parents[i] = new IntList(',');
    if (i != classPosition && schema->getAttribute(i)->isSelected())
      parents[i]->insertElement(classPosition);
  }
}

// Parents are rebuilt on every call, starting from the class alone. With fewer than 3 selected
// attributes, the structure stays naive.
void TAN::setParents() {
  ListOfAttributes* schema = GetAttributeList();
  zaparr(parents, attributeCount);
  parents = new IntList*[attributeCount > 0 ? attributeCount : 1];
  for (int i = 0; i < attributeCount; i++) {
    parents[i] = new IntList(',');
    if (i != classPosition && schema->getAttribute(i)->isSelected())
      parents[i]->insertElement(classPosition);
  }
  if (schema->getTotalSelectedAttributes() < 3) return;
  // The tree is built once and reused by later calls.
  if (tree == nullptr) {
    checkTreeMemory();
    setParentalTree();
  }
  // The root keeps the class as its only parent; -1 stands for no root.
  const int root = tree->getRoot() != nullptr ? tree->getRoot()->getValue() : -1;
  for (int j = 0; j < attributeCount; j++) {
    if (j == classPosition || !schema->getAttribute(j)->isSelected() || j == root) continue;
    const int parent = getSecondParent(j);
    if (parent != -1) parents[j]->insertElement(parent);
  }
}

void TAN::set() {
  // The early build gives the tree-augmented network the general junction
  // tree of the augmented and user-defined networks.
  if (earlyBuild()) {
    junction->setJunctionTree();
  } else {
    junction->setJunctionTreeTAN(classPosition);
  }
}

// Returns -1 when no tree has been built.
int TAN::getSecondParent(int position) {
  if (tree == nullptr) return -1;
  return tree->getParent(position);
}

// Adds one node for each selected non-class attribute, in position order. Each node is weighted by
// class-conditioned mutual information against the attributes already inserted.
CompleteUG<UndirectedArc<Node>, Node>* TAN::getMutualConditionalInformation() {
  ListOfAttributes* schema = GetAttributeList();
  // The node set goes to the caller with the graph; until then it is freed
  // after the graph should anything fail.
  auto nodes = std::make_unique<Set<Node, ListOfPointers>>();
  auto graph = std::make_unique<CompleteUG<UndirectedArc<Node>, Node>>();
  graph->setNodes(nodes.get());
  IntList z(',');
  z.insertElement(classPosition);
  // The measures count over rows of codes.
  makeDiscreteRows();
  std::vector<int> inserted;
  for (int r = 0; r < attributeCount; r++) {
    if (r == classPosition || !schema->getAttribute(r)->isSelected()) continue;
    Container<float, list> weights(',');
    for (float w : discreteSample->getMutualInformations(r, inserted, &z)) weights.insertElement(w);
    Node node(r);
    graph->insertNode(&node, &weights);
    inserted.push_back(r);
  }
  // Ownership of the node set passes out with the graph; setParentalTree takes it back through
  // getNodes.
  nodes.release();
  return graph.release();
}

void TAN::setParentalTree() {
  // The graphs share the node set and free none of it: it is declared
  // first, so that it is freed after them should anything fail.
  std::unique_ptr<Set<Node, ListOfPointers>> nodes;
  std::unique_ptr<CompleteUG<UndirectedArc<Node>, Node>> graph(getMutualConditionalInformation());
  nodes.reset(graph->getNodes());
  // The undirected tree is the maximum weight spanning tree of the complete graph; an empty one
  // aborts.
  std::unique_ptr<UTree<UndirectedArc<Node>, Node>> spanning(graph->getMWST());
  if (spanning->GetSize() == 0) {
    std::cout << "ERRR in TAN::setParentalTree";
    end();
  }
  // The tree is directed from the first node of its first arc.
  Node* root = spanning->getFirst(spanning->GetFirst()->element);
  tree.reset();
  tree.reset(spanning->getDirectedTree<DirectedArc<Node>>(root));
  spanning.reset();
  graph.reset();
  // The node set is kept in treeNodes for as long as the tree that refers to it.
  treeNodes = std::move(nodes);
}

std::string TAN::print() { return formatAlpha("TAN", priorWeight); }

// ===========================================================================
// AN

AN::AN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
       VerbosityClass verbosity, LossFunction* lossFunction)
    : TAN(sample, classPosition, parameters, verbosity, lossFunction) {
  // TAN's constructor has already run learn. In undirected mode, the TAN junction tree is set once
  // more here before AN's own learn.
  if (!direct) TAN::set();
  dag = nullptr;
  // Reads the same parameter element that the base reads as the Bayes type, and defaults to 1.
  measure = (parameters != nullptr && parameters->GetSize() >= 2)
                ? static_cast<int>(parameters->GetElement(1))
                : 1;
  learn();
}

AN::~AN() { zap(dag); }

// Changes no parents; it only aborts through end when parents or order is missing.
void AN::setParents() {
  if (parents == nullptr || order == nullptr) {
    std::cout << "ERROR in AN::SetParents()";
    end();
  }
}

void AN::set() { junction->setJunctionTree(); }

const std::string& AN::print() {
  description = formatAlpha("AN", priorWeight);
  return description;
}

// ===========================================================================
// UAN

UAN::UAN(MLSample<float>* sample, int classPosition, Container<float, list>* parameters,
         VerbosityClass verbosity, LossFunction* lossFunction)
    : BN(sample, classPosition, parameters, verbosity, lossFunction) {
  // The structure file is the sample's file name with its extension changed to "mod".
  structureFile = ChangeExtension(sample->getFileName(), "mod");
  learn();
}

// Each line gives an attribute position followed by its parents' positions, separated by spaces,
// tabs or commas. For example, "3 0 2" gives attribute 3 the parents 0 and 2. Every error calls
// end through refuse.
void UAN::setParents() {
  ListOfAttributes* schema = GetAttributeList();
  zaparr(parents, attributeCount);
  parents = new IntList*[attributeCount > 0 ? attributeCount : 1];
  for (int i = 0; i < attributeCount; i++) parents[i] = new IntList(',');
  TextFile file(structureFile, true);
  // At least one slot, so that the vectors are never empty.
  const std::size_t count = static_cast<std::size_t>(attributeCount > 0 ? attributeCount : 1);
  std::vector<char> seen(count, 0);
  // The parents of each attribute in the order read, and the line that
  // gave them, for the checks below.
  std::vector<std::vector<int>> read(count);
  std::vector<int> lineOf(count, 0);
  auto refuse = [this](int line, const std::string& what) {
    std::cout << "Error in UAN::setParents. File " << structureFile << ", line " << line << ": "
              << what;
    end();
  };
  auto inexistent = [this, &refuse](int line, int position) {
    refuse(line, "contains a reference to the inexistent att  " + std::to_string(position) +
                     "; the data set has " + std::to_string(attributeCount) +
                     (attributeCount == 1 ? " attribute" : " attributes") +
                     ", numbered from 0 to " + std::to_string(attributeCount - 1));
  };
  // Every line is read, to the end of the file: an empty line lists no
  // parents.
  for (int line = 1; !file.eof(); line++) {
    std::unique_ptr<Container<std::string, list>> tokens(file.readLine(" \t,\n"));
    if (tokens == nullptr || tokens->GetSize() == 0) continue;
    // Every token is a position: a whole number that an int holds, on
    // every line, whether its attribute is selected or not.
    for (auto* t = tokens->GetFirst(); t != nullptr; t = t->next) {
      if (!isAWholeNumber(t->element))
        refuse(line, "\"" + t->element + "\" is not a whole number");
      if (!fitsAnInt(t->element))
        refuse(line, "\"" + t->element + "\" does not fit an int");
    }
    auto* t = tokens->GetFirst();
    const int a = std::atoi(t->element.c_str());
    if (a < 0 || a >= attributeCount) inexistent(line, a);
    // Lines for unselected attributes are checked for their tokens and their first position only,
    // and are then skipped.
    if (!schema->getAttribute(a)->isSelected()) continue;
    const std::size_t at = static_cast<std::size_t>(a);
    // A second line for the same attribute is refused, and the message cites the line of the first
    // one.
    if (seen[at])
      refuse(line, "contains at least two definitions of parents for attribute " +
                       std::to_string(a) + " (the first is on line " +
                       std::to_string(lineOf[at]) + ")");
    for (t = t->next; t != nullptr; t = t->next) {
      const int p = std::atoi(t->element.c_str());
      if (p < 0 || p >= attributeCount) inexistent(line, p);
      if (p == a) refuse(line, "attribute " + std::to_string(a) + " is listed as its own parent");
      for (int q : read[at])
        if (q == p)
          refuse(line, "parent " + std::to_string(p) + " of attribute " + std::to_string(a) +
                           " is listed more than once");
      read[at].push_back(p);
      parents[a]->insertElement(p);
    }
    seen[at] = 1;
    lineOf[at] = line;
  }
  // A network has no cycle: the first one met by a search from each
  // attribute in turn, along parents, is reported at the line that closes
  // it (the last of its attributes' lines), starting from that attribute.
  std::vector<int> cycle = findCycle(read);
  if (!cycle.empty()) {
    std::size_t last = 0;
    for (std::size_t k = 1; k < cycle.size(); k++)
      if (lineOf[static_cast<std::size_t>(cycle[k])] >
          lineOf[static_cast<std::size_t>(cycle[last])])
        last = k;
    std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(last), cycle.end());
    std::string text = std::to_string(cycle[0]);
    for (std::size_t k = 1; k < cycle.size(); k++) text += " <- " + std::to_string(cycle[k]);
    text += " <- " + std::to_string(cycle[0]);
    refuse(lineOf[static_cast<std::size_t>(cycle[0])],
           "parent " + std::to_string(cycle[1]) + " of attribute " + std::to_string(cycle[0]) +
               " closes the cycle " + text);
  }
  // Orders each parent list once every line has been read and checked.
  for (int i = 0; i < attributeCount; i++) parents[i]->Order(true);
}

// Finished attributes are never searched again. Each path entry is followed by the parent it
// lists, so the returned cycle runs from child to parent. For example, parents 0:{1}, 1:{2}, 2:{0}
// give the path 0,1,2; parent 0 is still on the path, so the cycle is [0,1,2].
std::vector<int> UAN::findCycle(const std::vector<std::vector<int>>& parentsOf) {
  // Depth-first along parents, without recursion: a parent met again while
  // it is still on the path closes a cycle.
  enum : char { unvisited, onPath, done };
  std::vector<char> state(parentsOf.size(), unvisited);
  std::vector<std::pair<int, std::size_t>> path;  // attribute, next parent to follow
  for (std::size_t start = 0; start < parentsOf.size(); start++) {
    if (state[start] != unvisited) continue;
    path.emplace_back(static_cast<int>(start), 0);
    state[start] = onPath;
    while (!path.empty()) {
      auto& [node, next] = path.back();
      const std::vector<int>& ps = parentsOf[static_cast<std::size_t>(node)];
      if (next == ps.size()) {
        state[static_cast<std::size_t>(node)] = done;
        path.pop_back();
        continue;
      }
      // next is advanced before any push, because the push can invalidate the reference into path.
      const int p = ps[next++];
      const std::size_t pp = static_cast<std::size_t>(p);
      if (state[pp] == onPath) {
        std::vector<int> cycle;
        // k counts path entries from 1, walking back to the entry of p; everything from there to
        // the end of the path forms the cycle.
        std::size_t k = path.size();
        while (path[k - 1].first != p) k--;
        for (; k <= path.size(); k++) cycle.push_back(path[k - 1].first);
        return cycle;
      }
      if (state[pp] == unvisited) {
        state[pp] = onPath;
        path.emplace_back(p, 0);
      }
    }
  }
  return {};
}

// The user-defined network takes the general junction tree.
void UAN::set() { junction->setJunctionTree(); }

}  // namespace Ondrel
