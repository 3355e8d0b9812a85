// Samples: the rows of a data set, and the learning sample that holds them
// with their schema, file names and output switches.
//
// Data file: one instance per line, values separated by tab, blank or comma
// (every separator ends a value, so two in a row enclose an empty value),
// "?" for a missing value, one value per attribute in column order (a
// continuous value a finite number written in decimal as a whole, other
// than the largest single-precision real, which stands for a missing
// value).  A line that gives no value gives no row.
//
// Sample<T> is an owning list of rows (Row<T>: stored reals for float,
// value codes for int, texts for std::string), with the comma as separator.
// MLSample<T> adds the schema (a ListOfOrderedAttributes when the data file
// has a positions file beside it), the file names and the verbosity.
#ifndef ONDREL_DATA_SAMPLE_H
#define ONDREL_DATA_SAMPLE_H

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/attribute.h"
#include "data/codes.h"
#include "data/column_codes.h"
#include "data/distance.h"
#include "data/ordered_schema.h"
#include "data/row.h"
#include "data/schema.h"
#include "data/verbosity.h"
#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"

namespace Ondrel {

class LossFunction;   // models/classifier.h
class SortedColumns;  // data/discretization.h

// The drivers' first check of a data file named by the user: when no file of
// that name exists, writes "Error, data file <name> does not exist" and ends
// the process (before its metadata file is looked for, whose name derives
// from it).
void requireDataFile(const std::string& dataFile);

template <class T, template <class> class RowList = list,
          template <class> class Owner = ListOfPointers>
class Sample : public Container<Row<T>, ListOfPointers> {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> ||
                    std::is_same_v<T, std::string>,
                "samples hold ints, floats or texts");

 public:
  using Base = Container<Row<T>, ListOfPointers>;
  using node = typename list<Row<T>*>::node;

  Sample() : Base(',') {}
  // One row per line of a text file, split with the separators (null: the
  // default ones).
  Sample(const std::string& file, const char* separators) : Base(',') {
    this->GetInfo(file, separators);
  }
  // Copies of source's rows from `from` (null: the first) through `to`
  // (null: the last).
  Sample(Sample& source, node* from, node* to) : Base(source, from, to) {}
  ~Sample() override {}

  Sample* clone() override { return new Sample(*this, nullptr, nullptr); }

  // Reads one line and returns its row: texts as read (null when the line
  // gives no value); integers, which must read as integers; reals, "?" being
  // the missing real and every other value a number.
  Row<T>* ReadElement(std::ifstream* in, const char* separators) override;

  // New sample of the listed columns of every row (see Row's copies by
  // positions for the flag).
  Sample* copyColumns(Container<int, list>* positions, bool keep) {
    auto* result = new Sample();
    // The columns are worked out once for rows of the first row's length.
    int width = this->first == nullptr ? 0 : this->first->element->GetSize();
    std::vector<int> columns;
    bool planned = positions != nullptr && width > 0;
    if (planned) {
      if (keep) {
        std::vector<char> marked(static_cast<std::size_t>(width), 0);
        for (auto* q = positions->GetFirst(); q != nullptr; q = q->next)
          if (q->element >= 0 && q->element < width) marked[static_cast<std::size_t>(q->element)] = 1;
        for (int c = 0; c < width; ++c)
          if (marked[static_cast<std::size_t>(c)]) columns.push_back(c);
      } else {
        for (auto* q = positions->GetFirst(); q != nullptr; q = q->next) {
          if (q->element >= width) {
            planned = false;  // the row's own copy reports it
            break;
          }
          columns.push_back(q->element < 0 ? 0 : q->element);
        }
      }
    }
    for (node* n = this->first; n != nullptr; n = n->next) {
      const Row<T>& row = *n->element;
      if (!planned || row.GetSize() != width) {
        result->adopt(row.copyElementsWithPositionsIn(positions, keep));
        continue;
      }
      std::vector<T> values;
      values.reserve(columns.size());
      for (int c : columns) values.push_back(row[c]);
      result->adopt(new Row<T>(std::move(values), row.GetSeparator()));
    }
    return result;
  }

  // Rows of codes: removes every row that holds a missing code.
  void removeMissingPatterns(ListOfAttributes* schema) {
    static_assert(std::is_same_v<T, int>, "removeMissingPatterns is for rows of codes");
    for (node* n = this->first; n != nullptr;) {
      bool missing = false;
      try {
        missing = schema->isMissing(n->element);
      } catch (BadSize& e) {
        e.PrintMessage("Sample::removeMissingPatterns");
      }
      n = missing ? this->removeNode(n) : n->next;
    }
  }

  // Rows of codes: the number of rows that satisfy every condition.  A
  // condition past the end of a row throws OutOfBounds.
  int GetAbsoluteFrequency(Set<AttPattern, ListOfPointers>* conditions) {
    static_assert(std::is_same_v<T, int>, "GetAbsoluteFrequency is for rows of codes");
    int total = 0;
    for (node* n = this->first; n != nullptr; n = n->next) {
      const Row<T>& row = *n->element;
      bool holds = true;
      if (conditions != nullptr) {
        for (auto* c = conditions->GetFirst(); c != nullptr; c = c->next) {
          const AttPattern& p = *c->element;
          if (p.GetPos() >= row.GetSize()) throw OutOfBounds(p.GetPos(), row.GetSize());
          if (!p.holds(static_cast<float>(row.GetElement(p.GetPos())))) holds = false;
        }
      }
      if (holds) ++total;
    }
    return total;
  }

  // Rows of reals: removes the rows at the positions and returns them.
  Sample* extractRowsWithPositionsIn(Container<int, list>* positions) {
    return static_cast<Sample*>(this->extractElementsWithPositionsIn(positions));
  }

  // Rows of codes: compact copies of the columns (see data/column_codes.h),
  // made when first asked for and again after rows were added, removed or
  // replaced.  A value changed inside a row already in the sample must be
  // followed by forgetColumnCodes().
  const ColumnCodes& getColumnCodes() {
    static_assert(std::is_same_v<T, int>, "column codes are for rows of codes");
    return columnCodes_.of(*this);
  }
  void forgetColumnCodes() { columnCodes_.forget(); }
  // The column copies if they are made and current, else null.
  const ColumnCodes* currentColumnCodes() {
    static_assert(std::is_same_v<T, int>, "column codes are for rows of codes");
    return columnCodes_.ifCurrent(*this);
  }

  // Rows of texts: the number of values equal to "?".
  int getTotalMissingValues() {
    static_assert(std::is_same_v<T, std::string>, "getTotalMissingValues is for rows of texts");
    int total = 0;
    for (node* n = this->first; n != nullptr; n = n->next)
      for (const std::string& v : *n->element)
        if (v == "?") ++total;
    return total;
  }

 protected:
  Base* emptyClone() override { return new Sample(); }

 private:
  ColumnCodesCache columnCodes_;
};

// The rows, each as its values joined by the comma, with "\n" between two
// rows and none after the last.
template <class T>
std::ostream& operator<<(std::ostream& out, Sample<T>& sample) {
  for (auto* n = sample.GetFirst(); n != nullptr; n = n->next) {
    out << *n->element;
    if (n->next != nullptr) out << "\n";
  }
  return out;
}

template <class T, template <class> class RowList, template <class> class Owner>
Row<T>* Sample<T, RowList, Owner>::ReadElement(std::ifstream* in, const char* separators) {
  std::string line = CaptureLine(in);
  Container<std::string, list>* tokens = getList(line, separators);
  Row<T>* row = nullptr;
  if constexpr (std::is_same_v<T, std::string>) {
    if (tokens->GetSize() > 0) row = new Row<T>(*tokens);
  } else {
    row = new Row<T>(',');
    row->reserve(tokens->GetSize());
    for (auto* t = tokens->GetFirst(); t != nullptr; t = t->next) {
      const std::string& text = t->element;
      if constexpr (std::is_same_v<T, int>) {
        if (!isAnInteger(text)) {
          std::cout << "Error in Sample<int>::ReadElement, " << text << " is not an integer";
          Ondrel::end();
        }
        long v = std::strtol(text.c_str(), nullptr, 10);
        if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
        row->insertElement(static_cast<int>(v));
      } else {
        if (text == "?") {
          row->insertElement(kMissingReal);
          continue;
        }
        if (!isANumber(text)) {
          std::cout << "Error in Sample<float>::ReadElement" << text;
          Ondrel::end();
        }
        // A number too large for a single-precision real is no number.
        double v = std::atof(text.c_str());
        if (!(v >= -kMissingReal && v <= kMissingReal)) {
          std::cout << "Error in Sample<float>::ReadElement" << text;
          Ondrel::end();
        }
        row->insertElement(static_cast<float>(v));
      }
    }
  }
  zap(tokens);
  if (row != nullptr) row->SetSeparator(',');
  return row;
}

// The learning sample.
template <class T>
class MLSample {
 public:
  using node = typename Sample<T>::node;

  // Verbosity off, no names, no schema, no rows.
  MLSample() = default;
  // Takes the rows and the schema over and copies the names.
  MLSample(const std::string& dataFile, const std::string& positionsFile, Sample<T>* rows,
           VerbosityClass verbosity, ListOfAttributes* schema)
      : verbosity(verbosity),
        fileName(dataFile),
        positionsFileName(positionsFile),
        listOfAttributes(schema),
        sample(rows) {}
  // Reals: reads a learning sample from a data file: the schema from its
  // metadata file (and positions file, when there is one), then the rows.
  MLSample(const std::string& dataFile, VerbosityClass verbosity, const char* separators);
  // The verbosity and names of source, copies of its rows from `from` (null:
  // the first) through `to` (null: the last), a clone of its schema.
  MLSample(MLSample& source, node* from, node* to)
      : verbosity(source.verbosity),
        fileName(source.fileName),
        positionsFileName(source.positionsFileName) {
    if (source.listOfAttributes != nullptr) listOfAttributes = source.listOfAttributes->clone();
    if (source.sample != nullptr) sample = new Sample<T>(*source.sample, from, to);
  }
  MLSample(const MLSample&) = delete;
  MLSample& operator=(const MLSample&) = delete;
  ~MLSample() {
    zap(listOfAttributes);
    zap(sample);
  }

  // Reals: reads the rows of a data file through the schema, which the
  // sample takes over.  A line with another number of values than the
  // schema has attributes writes "\nDifferent size in
  // ListOfAttributes::getPositions: <attributes>:<values>. File <file>,
  // line <n> has <values> values where the metadata file declares
  // <attributes> attributes" (in pravik followed by "; every tab, blank and
  // comma ends a value, ...") and "."; a value its attribute refuses, the
  // attribute's domain message with the file and the line.  Both end the
  // process.
  void set(const std::string& dataFile, ListOfAttributes* schema, const char* separators);

  int getSize() const { return sample == nullptr ? 0 : sample->GetSize(); }

  // --- copies and views --------------------------------------------------
  // Each returns a new learning sample, with its own schema and rows and
  // this sample's verbosity and file names, that the caller frees.

  // The listed columns: the rows through Sample::copyColumns with the flag,
  // the schema through copyAttributesWithPositionsIn (list order; an
  // ordered schema keeps the positions).
  MLSample* copyColumns(Container<int, list>* positions, bool keep) {
    Sample<T>* rows = sample == nullptr ? new Sample<T>() : sample->copyColumns(positions, keep);
    ListOfAttributes* schema = listOfAttributes == nullptr
                                   ? nullptr
                                   : listOfAttributes->copyAttributesWithPositionsIn(positions, keep);
    return new MLSample(fileName, positionsFileName, rows, verbosity, schema);
  }

  // The selected columns, in column order, with copies of the selected
  // attributes (their positions too, for an ordered schema).  Nothing
  // selected writes "Error in MLSample:: copySelection, 0 attributes
  // selected" and ends the process.
  MLSample* copySelection() {
    ListOfAttributes* schema = listOfAttributes->select();
    Container<int, list>* selection = listOfAttributes->getSelection();
    if (selection->GetSize() == 0) {
      std::cout << "Error in MLSample:: copySelection, 0 attributes selected";
      end();
    }
    Sample<T>* rows = sample == nullptr ? new Sample<T>() : sample->copyColumns(selection, true);
    zap(selection);
    return new MLSample(fileName, positionsFileName, rows, verbosity, schema);
  }

  // Moves the rows at the listed positions out of this sample into a new
  // one, which gets a clone of the schema.
  MLSample* extractRowsWithPositionsIn(Container<int, list>* positions) {
    Sample<T>* rows = sample->extractRowsWithPositionsIn(positions);
    return new MLSample(fileName, positionsFileName, rows, verbosity, listOfAttributes->clone());
  }

  // Reals: the discrete view.  The schema's GetDiscreteListOfAttributes
  // (discretised attributes become ordinal with the values "0", "1", ...;
  // a continuous attribute throws NonDiscrete) and every row's value codes.
  MLSample<int>* getDiscreteSample() {
    static_assert(std::is_same_v<T, float>, "getDiscreteSample is for samples of reals");
    ListOfAttributes* schema = listOfAttributes->GetDiscreteListOfAttributes();
    auto* rows = new Sample<int>();
    if (sample != nullptr)
      for (node* n = sample->GetFirst(); n != nullptr; n = n->next)
        rows->adopt(listOfAttributes->getDiscretePositions(n->element));
    return new MLSample<int>(fileName, positionsFileName, rows, verbosity, schema);
  }

  // Reals or codes as texts ("?" for a missing value), with a clone of the
  // schema.
  MLSample<std::string>* convertToString() {
    static_assert(!std::is_same_v<T, std::string>, "the sample already holds texts");
    ListOfAttributes* schema = listOfAttributes->clone();
    auto* rows = new Sample<std::string>();
    if (sample != nullptr)
      for (node* n = sample->GetFirst(); n != nullptr; n = n->next)
        rows->adopt(listOfAttributes->getStringPattern(n->element));
    return new MLSample<std::string>(fileName, positionsFileName, rows, verbosity, schema);
  }

  // convertToString with the class column moved to the end, in rows and
  // schema alike; the other columns keep their order.
  MLSample<std::string>* convertToStringWithClassAtTheEnd(int classPosition) {
    int attributes = listOfAttributes->GetSize();
    auto* order = new Container<int, list>(',');
    for (int i = 0; i < attributes; ++i)
      if (i != classPosition) order->list<int>::insertElement(i);
    order->list<int>::insertElement(classPosition);
    MLSample<std::string>* texts = convertToString();
    MLSample<std::string>* result = texts->copyColumns(order, false);
    zap(texts);
    zap(order);
    return result;
  }

  // --- changes in place ----------------------------------------------------

  // Removes every row whose value of the attribute at the position is
  // missing.  A position not less than the number of attributes writes
  // "Error in MLSample::removePatternsWithMissingAttribute, att <position>,
  // out of range, max is <attributes>" and ends the process.
  void removePatternsWithMissingAttribute(int position) { dropPatternsWithMissingAttribute(position, true); }
  // The same for rows that the sample borrows: they leave the list without
  // being freed.
  void unlinkPatternsWithMissingAttribute(int position) {
    dropPatternsWithMissingAttribute(position, false);
  }

 private:
  void dropPatternsWithMissingAttribute(int position, bool freeRows) {
    static_assert(!std::is_same_v<T, std::string>, "texts have no missing code");
    int attributes = listOfAttributes->GetSize();
    if (position >= attributes) {
      std::cout << "Error in MLSample::removePatternsWithMissingAttribute, att " << position
                << ", out of range, max is " << attributes;
      end();
    }
    if (sample == nullptr) return;
    const Attribute* attribute = listOfAttributes->getAttribute(position);
    for (node* n = sample->GetFirst(); n != nullptr;) {
      bool missing = attribute->isMissing(static_cast<float>(n->element->GetElement(position)));
      if (!missing) {
        n = n->next;
      } else if (freeRows) {
        n = sample->removeNode(n);
      } else {
        node* next = n->next;
        sample->UnlinkElement(n);
        n = next;
      }
    }
  }

 public:

  // Codes: removes every row that holds a missing code.
  void removeMissingPatterns() {
    if (sample != nullptr) sample->removeMissingPatterns(listOfAttributes);
  }

  // --- counts and neighbours -----------------------------------------------

  // Codes: the number of the attribute's value codes that occur at the
  // position in at least one row.  A row too short for the position prints
  // OutOfBounds with " MLSample<T>::getTotalModalidades".
  int getTotalModalidades(int position) {
    static_assert(std::is_same_v<T, int>, "getTotalModalidades is for samples of codes");
    Container<std::string, list>* names = listOfAttributes->getAttribute(position)->GetModalidades();
    int values = names == nullptr ? 0 : names->GetSize();
    if (values == 0 || sample == nullptr) return 0;
    std::vector<char> seen(static_cast<std::size_t>(values), 0);
    int found = 0;
    for (node* n = sample->GetFirst(); n != nullptr; n = n->next) {
      const Row<int>& row = *n->element;
      if (position >= row.GetSize())
        OutOfBounds(position, row.GetSize()).PrintMessage(" MLSample<T>::getTotalModalidades");
      int code = row.GetElement(position);
      if (code >= 0 && code < values && seen[static_cast<std::size_t>(code)] == 0) {
        seen[static_cast<std::size_t>(code)] = 1;
        ++found;
      }
    }
    return found;
  }

  // Reals and codes: the rows nearest to a pattern (the values of one
  // instance without its class value), as a new owning list of neighbours
  // (class value, row position, distance) ordered by distance, which the
  // caller frees.  Only rows whose class value (at classPosition) equals
  // classValue are neighbours, every row when classValue is -1; positions
  // count every row.  Each row is compared without its class value
  // (ListOfAttributes::getDistance with rowsLackClass set, the row first).
  // The list holds the k nearest rows and every row tied with the k-th
  // distance, never a farther one; a neighbour goes before the first one
  // strictly farther, so equal distances keep row order.  The early build
  // keeps exactly k.  Without rows (no table at all) NullValue is thrown.
  Container<KElement, ListOfPointers>* getKClosestPatterns(const Row<T>* pattern, int k,
                                                           DistanceMethodClass settings,
                                                           int classPosition, int classValue);
  Container<KElement, ListOfPointers>* getKClosestPatterns(Container<T, list>* pattern, int k,
                                                           DistanceMethodClass settings,
                                                           int classPosition, int classValue);

  // --- discretisation and dependence measures --------------------------------

  // Reals: discretises the selected continuous (and already discretised)
  // attributes of the schema with the method code, the flag passed through,
  // the verbosity and the class position; the cut points end up in the
  // schema's attributes (data/discretization.h).
  void setIntervals(DiscMode mode, bool flag, VerbosityClass verbosity, int classPosition);

  // The measure of a code for the variables given the conditioning
  // variables (null for none), in single precision: the codes 2 and 3 give
  // the entropy, 4 the Bayesian score and every other code the empirical
  // risk, all with estimator code 0 and prior weight 0.  Code 1 writes
  // "Error in getMeasure: mSRM not implemented yet" and ends the process.
  // Samples of reals stop with the message of their measures
  // (probability/measure.h).
  float getMeasure(MeasureType code, Container<int, list>* variables,
                   Container<int, list>* conditioning);
  // The measure object of a code (0 empirical risk, 2 description length,
  // 3 entropy, 4 Bayesian score, 6 symmetrical uncertainty, 7 information
  // gain) with the estimator code and prior weight, asked for its measure of
  // this sample.
  float getMeasureBasic(MeasureType code, Container<int, list>* variables,
                        Container<int, list>* conditioning, BayesType bayesType, float alpha);
  // Codes: the entropy in bits of the variables given the conditioning
  // variables (getMeasure with code 3).
  float getEntropy(Container<int, list>* variables, Container<int, list>* conditioning);
  // Codes: getEntropy(x, z) - getEntropy(x, y followed by z), the mutual
  // information of x and y given z (null: no conditioning variables).
  float getMutualInformation(Container<int, list>* x, Container<int, list>* y,
                             Container<int, list>* z);
  // Codes: getMutualInformation of the attribute at x and each attribute
  // of ys in turn (one position each) given z, in the order of ys; the
  // counts x and z share are made once.
  std::vector<float> getMutualInformations(int x, const std::vector<int>& ys,
                                           Container<int, list>* z);

  // --- attribute selection ----------------------------------------------------

  // Reals: the attribute positions that a selection code chooses for the
  // class at classPosition, as a new list that the caller frees, or null
  // (experiments/selection.h).  The parameters, the selection-file name and
  // the algorithm parameters are those of the command line; the filters do
  // not measure the positions in unmeasured (see Selection::leaveOut).
  Container<int, list>* select(int classPosition, AlgType algorithm, SelMode code,
                               VerbosityClass verbosity, LossFunction* lossFunction,
                               Container<float, list>* parameters,
                               const std::string& selectionFile,
                               Container<float, list>* algorithmParameters,
                               const std::vector<int>* unmeasured = nullptr);

  ListOfAttributes* getListOfAttributes() { return listOfAttributes; }
  // Gives up the schema without freeing it: the caller owns it from now on.
  ListOfAttributes* releaseListOfAttributes() {
    ListOfAttributes* schema = listOfAttributes;
    listOfAttributes = nullptr;
    return schema;
  }
  Sample<T>* getSample() { return sample; }
  const std::string& getFileName() const { return fileName; }
  const std::string& getPositionsFileName() const { return positionsFileName; }
  VerbosityClass getVerbosity() const { return verbosity; }

  // Column copies of the value codes of these rows under this schema, left
  // by whoever made the sample (a fold of an evaluation, which takes them
  // from copies of the whole sample) for the first learner that wants them.
  // They are handed over only while the rows are those they were left with:
  // a row added, removed or replaced since leaves null.  Whoever changes the
  // schema's coding or a value inside a row in between must not leave them.
  void leaveRowCodes(std::unique_ptr<ColumnCodes> codes) {
    rowCodes_ = std::move(codes);
    rowCodesOf_ = sample;
    rowCodesVersion_ = sample == nullptr ? 0 : sample->GetVersion();
  }
  std::unique_ptr<ColumnCodes> takeRowCodes() {
    if (standIn_ != nullptr) return std::move(standIn_);
    std::unique_ptr<ColumnCodes> codes = std::move(rowCodes_);
    if (codes != nullptr && (sample == nullptr || sample != rowCodesOf_ ||
                             sample->GetVersion() != rowCodesVersion_ ||
                             sample->GetSize() != codes->rows()))
      codes.reset();
    return codes;
  }

  // Column copies of a larger set of rows, of which this sample holds, in
  // the same order, exactly those whose value at `present` is not missing
  // (borrowed; they must outlive the sample).  Readers that count pairs of
  // columns with the column `present` count over them instead of coding the
  // rows.  Handed out only while the rows are those they were left with.
  void leaveCodesOfSuperset(const ColumnCodes* codes, int present) {
    superset_ = codes;
    supersetPresent_ = present;
    supersetOf_ = sample;
    supersetVersion_ = sample == nullptr ? 0 : sample->GetVersion();
  }
  const ColumnCodes* codesOfSuperset(int* present) const {
    if (superset_ == nullptr || sample == nullptr || sample != supersetOf_ ||
        sample->GetVersion() != supersetVersion_)
      return nullptr;
    *present = supersetPresent_;
    return superset_;
  }

  // The continuous columns of a larger set of rows sorted once for their
  // discretisation (borrowed; they must outlive the sample), of which this
  // sample holds the rows at the positions (ascending), in that order.  The
  // discretisation of this sample and the coding of its rows read the order
  // of its rows from them instead of sorting each column again.  Handed out
  // only while the rows are those they were left with.
  void leaveSortedColumns(const SortedColumns* sorted, std::vector<int> positions) {
    sorted_ = sorted;
    sortedPositions_ = std::move(positions);
    sortedOf_ = sample;
    sortedVersion_ = sample == nullptr ? 0 : sample->GetVersion();
  }
  const SortedColumns* sortedColumns(const std::vector<int>** positions) const {
    if (sorted_ == nullptr || sample == nullptr || sample != sortedOf_ ||
        sample->GetVersion() != sortedVersion_ ||
        static_cast<std::size_t>(sample->GetSize()) != sortedPositions_.size())
      return nullptr;
    *positions = &sortedPositions_;
    return sorted_;
  }

  // Column copies that stand in for the rows of a sample that holds none:
  // its rows are those of the copies whose value at `present` is not
  // missing.  Only a learner that reads its training rows through column
  // copies alone (a network) takes such a sample: it finds the copies with
  // takeRowCodes().  Counting complete rows of tables that hold the column
  // `present` gives over the copies what it gives over those rows.
  void standInCodes(std::unique_ptr<ColumnCodes> codes, int present) {
    standIn_ = std::move(codes);
    standInPresent_ = present;
  }
  // The stand-in copies (null when there are none or they were taken).
  const ColumnCodes* codesInPlaceOfRows() const { return standIn_.get(); }
  int presentColumnOfStandIn() const { return standInPresent_; }

  VerbosityClass verbosity;
  std::string fileName;
  std::string positionsFileName;
  ListOfAttributes* listOfAttributes = nullptr;  // owned
  Sample<T>* sample = nullptr;                   // owned

 private:
  const ColumnCodes* superset_ = nullptr;
  int supersetPresent_ = -1;
  const Sample<T>* supersetOf_ = nullptr;
  unsigned long supersetVersion_ = 0;
  std::unique_ptr<ColumnCodes> standIn_;
  int standInPresent_ = -1;
  std::unique_ptr<ColumnCodes> rowCodes_;
  const Sample<T>* rowCodesOf_ = nullptr;
  unsigned long rowCodesVersion_ = 0;
  const SortedColumns* sorted_ = nullptr;
  std::vector<int> sortedPositions_;
  const Sample<T>* sortedOf_ = nullptr;
  unsigned long sortedVersion_ = 0;
};

template <>
MLSample<float>::MLSample(const std::string& dataFile, VerbosityClass verbosity,
                          const char* separators);
template <>
void MLSample<float>::set(const std::string& dataFile, ListOfAttributes* schema,
                          const char* separators);
template <>
void MLSample<float>::setIntervals(DiscMode mode, bool flag, VerbosityClass verbosity,
                                   int classPosition);
template <>
Container<int, list>* MLSample<float>::select(int classPosition, AlgType algorithm, SelMode code,
                                              VerbosityClass verbosity,
                                              LossFunction* lossFunction,
                                              Container<float, list>* parameters,
                                              const std::string& selectionFile,
                                              Container<float, list>* algorithmParameters,
                                              const std::vector<int>* unmeasured);

}  // namespace Ondrel

#endif
