/*
 * Reads a schema file of attribute descriptions, holds them in a list, and translates data rows
 * between their text form and numeric codes. ReadAttributes parses each line into a kind, a name
 * and, for non-continuous attributes, a value list. After that the list answers queries about
 * selection and kinds, makes narrowed or discrete copies, and writes a names file for a tree
 * learner. A position index beside the list is rebuilt whenever the list's version changes.
 * RowCoder takes a snapshot of the schema into per-column lookup tables, so that many rows can be
 * coded without walking the attribute list again.
 */
#include "data/schema.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"

namespace Ondrel {

namespace {

// Value lists longer than this are looked up through a hash index.
constexpr std::size_t kIndexedValues = 12;

// Texts of at most kPackedLength bytes, packed into one word each (the
// bytes, then the length in the top byte), are equal exactly when their
// words are.
constexpr std::size_t kPackedLength = 7;

// The length sits in the top byte and byte i of the text at bits 8i. For example, "ab" gives 'a'
// in byte 0, 'b' in byte 1 and 2 in byte 7. Callers keep texts to at most kPackedLength bytes, so
// the text never reaches the length byte.
inline std::uint64_t packText(std::string_view text) {
  std::uint64_t word = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t i = 0; i < text.size(); ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return word;
}

// The C library's atoi of a token: leading blanks skipped, an optional sign,
// leading digits; 0 without digits.  Clamped to the int range.
int readKind(const std::string& token) {
  // For example, " 2" gives 2 and "-3" gives -3. A value beyond the int range, which strtol can
  // return as a long, is clamped to INT_MAX or INT_MIN.
  errno = 0;
  long v = std::strtol(token.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The next token after *at, delimited by any of the delimiters, as strtok
// finds it: leading delimiters are skipped; the token ends at the next
// delimiter, which is consumed.  False at the end of the line.
bool nextToken(const std::string& line, std::size_t* at, const char* delimiters,
               std::size_t* begin, std::size_t* end) {
  // For example, with the line "1 age:a,b": delimiter " " from 0 gives [0,1) and sets *at to 2;
  // ":" then gives "age" and sets *at to 6; ", " then gives "a" and later "b", which runs to the
  // end of the line and leaves *at at its size.
  std::size_t start = line.find_first_not_of(delimiters, *at);
  if (start == std::string::npos) {
    *at = line.size();
    return false;
  }
  std::size_t stop = line.find_first_of(delimiters, start);
  *begin = start;
  if (stop == std::string::npos) {
    *end = line.size();
    *at = line.size();
  } else {
    *end = stop;
    *at = stop + 1;
  }
  return true;
}

// A name or value of the metadata file holds no NUL byte, as no value of a
// data file may: BadFormat, quoting the text, when it does.
void refuseNul(const char* what, const std::string& text) {
  // std::string can hold embedded NUL bytes, so this scans the whole text rather than stopping at
  // the first zero.
  if (text.find('\0') != std::string::npos)
    throw BadFormat(std::string("the ") + what + " \"" + text +
                    "\" holds a NUL byte, which no name or value may hold");
}

// This only reports a mismatch through BadSize's PrintMessage; the caller goes on to its own loop
// after the call.
void checkLength(int attributes, int values, const char* place) {
  if (attributes != values) BadSize().PrintMessage(place, attributes, values);
}

}  // namespace

// --- construction and reading -----------------------------------------------------

ListOfAttributes::ListOfAttributes(ListOfAttributes& other)
    : Set<Attribute, ListOfPointers>(other), verbose(other.verbose) {}

// Copies the elements like the one-argument copy constructor, but sets the verbose flag from the
// argument instead of copying it from the other list.
ListOfAttributes::ListOfAttributes(ListOfAttributes& other, bool verbose)
    : Set<Attribute, ListOfPointers>(other), verbose(verbose) {}

ListOfAttributes::ListOfAttributes(const std::string& dataFile, bool verbose, int mode)
    : verbose(verbose) {
  // The schema sits beside the data file under the same name with the extension "mas".
  std::string file = ChangeExtension(dataFile, "mas");
  if (!existFile(file)) {
    std::cout << "Error, file " << file << " does not exist";
    end();
  }
  // Mode 2 (deriving the schema from the data file) is not offered.
  if (mode <= 1) ReadAttributes(file);
}

ListOfAttributes::~ListOfAttributes() {}

ListOfAttributes* ListOfAttributes::clone() { return new ListOfAttributes(*this); }

Container<Attribute, ListOfPointers>* ListOfAttributes::emptyClone() {
  auto* result = new ListOfAttributes();
  result->verbose = verbose;
  return result;
}

// The first blank-delimited token must be a whole number from 0 to 2. It is cast straight to
// distanceType, so the order of that enum decides the meaning of each code. A blank-only line
// throws BadFormat; a bad number is reported and handed to end().
void ListOfAttributes::setDistance(Attribute* attribute, const std::string& line,
                                   std::size_t* at, const std::string& file, int number) {
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!nextToken(line, at, " ", &begin, &end))
    throw BadFormat("the line holds only blanks, without a kind and a name");
  const std::string token = line.substr(begin, end - begin);
  // White space other than the blank (which ends the token) may stand
  // around the number, as the C library's conversion allows before it.
  const std::size_t from = token.find_first_not_of(" \t\r\n\v\f");
  const std::size_t to = token.find_last_not_of(" \t\r\n\v\f");
  const bool whole =
      from != std::string::npos && isAWholeNumber(token.substr(from, to - from + 1));
  // Only a text that isAWholeNumber accepts is converted, so readKind never sees text that strtol
  // would silently read as 0. For example, "\t1" is trimmed to "1", accepted, and strtol skips the
  // tab.
  const int kind = whole ? readKind(token) : 0;
  if (!whole || kind < 0 || kind > 2) {
    // line.substr(0, end) echoes the line up to the end of the kind token.
    std::cout << "Error in .mas file (ListOfAttributes::setDistance), distance in "
              << line.substr(0, end) << " is ";
    if (whole) {
      std::cout << kind;
    } else {
      std::cout << "not a whole number";
    }
    std::cout << ". File " << file << ", line " << number
              << ": the kind must be 0 (categorical), 1 (ordinal) or 2 (continuous).";
    Ondrel::end();
  }
  attribute->setDistanceType(static_cast<distanceType>(kind));
}

// The name runs to the next colon, or to the end of the line when there is none. A colon that ends
// the name is consumed, which setModalidades relies on.
void ListOfAttributes::setName(Attribute* attribute, const std::string& line, std::size_t* at) {
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!nextToken(line, at, ":", &begin, &end)) throw BadFormat("no name after the kind");
  const std::string name = line.substr(begin, end - begin);
  refuseNul("name", name);
  attribute->SetName(name);
}

void ListOfAttributes::setModalidades(Attribute* attribute, const std::string& line,
                                      std::size_t* at) {
  std::size_t begin = 0;
  std::size_t end = 0;
  // The name ends at its colon, which is consumed, or else at the end of
  // the line.
  const bool colon = *at > 0 && line[*at - 1] == ':';
  const char* const noValue =
      "no value after the colon: a categorical or ordinal attribute lists its values there";
  if (!nextToken(line, at, ", ", &begin, &end)) {
    if (!colon)
      throw BadFormat("no colon after the name \"" + attribute->name() +
                      "\": a categorical or ordinal attribute lists its values after it");
    throw BadFormat(noValue);
  }
  // The list is held by a unique_ptr until it is complete, so a BadFormat thrown by refuseNul
  // leaves the attribute's current values untouched.
  auto values = std::make_unique<Container<std::string, list>>(',');
  do {
    char first = line[begin];
    // A token beginning with '.' or '/' closes the list, and everything after it on the line is
    // ignored. A point inside or at the end of a value, as in "b.", stays part of that value.
    if (first == '.' || first == '/') break;
    const std::string value = line.substr(begin, end - begin);
    refuseNul("value", value);
    values->list<std::string>::insertElement(value);
  } while (nextToken(line, at, ", ", &begin, &end));
  // A list closed before its first value declares none.
  if (values->GetSize() == 0) throw BadFormat(noValue);
  // Only a list with at least one value reaches this point, and it replaces whatever list the
  // attribute held before.
  zap(attribute->atributo.values);
  attribute->atributo.values = values.release();
}

void ListOfAttributes::ReadAttributes(const std::string& file) {
  // The number of lines is counted before the file is opened, and exactly that many lines are
  // read.
  int lines = GetTotalLines(file);
  std::ifstream in;
  OpenInput(file, &in);
  for (int i = 0; i < lines; ++i) {
    std::string line = CaptureLine(&in);
    Attribute attribute;
    try {
      std::size_t at = 0;
      setDistance(&attribute, line, &at, file, i + 1);
      setName(&attribute, line, &at);
      // Continuous attributes take no value list, so for them anything after the name is left
      // unread.
      if (!attribute.isContinuous()) setModalidades(&attribute, line, &at);
    } catch (BadFormat& e) {
      // The line and what it lacks follow the file's name, written whole (a
      // text quoted in it may hold a NUL byte).
      std::cout << "Error at  ListOfAttributes::ReadAttributes, incorrect format in file " << file
                << ", line " << i + 1 << ": " << e.name();
      Ondrel::end();
    }
    // Each attribute is inserted in file order, so its position in the list equals its line number
    // minus one.
    insertElement(&attribute);
    if (verbose) std::cout << "\n " << attribute;
  }
  in.close();
  if (verbose) std::cout << "\n ";
}

// --- queries and selection ---------------------------------------------------------

void ListOfAttributes::refreshIndex() {
  // The index is reused only while both the list version and the element count match the last
  // build. Any change counted by GetVersion forces a full rewalk of the list.
  if (byPositionVersion_ == GetVersion() &&
      byPosition_.size() == static_cast<std::size_t>(count))
    return;
  byPosition_.clear();
  byPosition_.reserve(static_cast<std::size_t>(count));
  for (node* n = first; n != nullptr; n = n->next) byPosition_.push_back(n->element);
  byPositionVersion_ = GetVersion();
}

Attribute* ListOfAttributes::getAttribute(int pos) {
  // An empty list or a position at or past count is reported through NullValue. A position of zero
  // or below returns the first attribute without building the index.
  if (count == 0 || pos >= count) NullValue().PrintMessage("list<>::GetNode()");
  if (pos <= 0) return first->element;
  refreshIndex();
  return byPosition_[static_cast<std::size_t>(pos)];
}

int ListOfAttributes::getTotalSelectedAttributes() {
  int total = 0;
  for (node* n = first; n != nullptr; n = n->next)
    if (n->element->isSelected()) ++total;
  return total;
}

bool ListOfAttributes::allSelected() {
  for (node* n = first; n != nullptr; n = n->next)
    if (!n->element->isSelected()) return false;
  return true;
}

bool ListOfAttributes::isContinuous() {
  for (node* n = first; n != nullptr; n = n->next)
    if (n->element->isContinuous()) return true;
  return false;
}

bool ListOfAttributes::isDiscretized() {
  // Unlike isContinuous, this tests only the distance type, so it is true for an empty list and
  // for lists whose continuous columns have been discretised.
  for (node* n = first; n != nullptr; n = n->next)
    if (n->element->GetTipoDistancia() == continuous) return false;
  return true;
}

bool* ListOfAttributes::getSelected() {
  // The caller owns the array and releases it with delete[]. One slot is allocated even for an
  // empty list, so new[] never gets a zero size.
  bool* flags = new bool[count > 0 ? count : 1];
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next) flags[i++] = n->element->isSelected();
  return flags;
}

bool* ListOfAttributes::getDiscrete() {
  bool* flags = new bool[count > 0 ? count : 1];
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next) flags[i++] = !n->element->isContinuous();
  return flags;
}

// Positions are 0-based, in list order, and ascending.
Container<int, list>* ListOfAttributes::getSelection() {
  auto* positions = new Container<int, list>(',');
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    if (n->element->isSelected()) positions->list<int>::insertElement(i);
  return positions;
}

void ListOfAttributes::selectAll() {
  for (node* n = first; n != nullptr; n = n->next) n->element->select();
}

void ListOfAttributes::removeSelection() {
  for (node* n = first; n != nullptr; n = n->next) n->element->removeSelection();
}

// Existing selection is cleared first, so only the listed positions end up selected. A position
// listed twice is simply selected twice, and a null list leaves nothing selected.
void ListOfAttributes::select(Container<int, list>* positions) {
  removeSelection();
  if (positions == nullptr) return;
  for (auto* q = positions->GetFirst(); q != nullptr; q = q->next)
    getAttribute(q->element)->select();
}

ListOfAttributes* ListOfAttributes::select() {
  auto* result = new ListOfAttributes();
  for (node* n = first; n != nullptr; n = n->next)
    if (n->element->isSelected()) result->insertElement(n->element);
  return result;
}

// The selection is made on a clone, so this list's own selection flags are left unchanged.
ListOfAttributes* ListOfAttributes::getSelection(Container<int, list>* positions) {
  ListOfAttributes* copy = clone();
  copy->select(positions);
  ListOfAttributes* result = copy->select();
  zap(copy);
  return result;
}

// The result follows the order of the positions, including any repeats. The unnamed bool parameter
// is ignored.
ListOfAttributes* ListOfAttributes::copyAttributesWithPositionsIn(Container<int, list>* positions,
                                                                  bool) {
  auto* result = new ListOfAttributes();
  if (positions == nullptr) return result;
  for (auto* q = positions->GetFirst(); q != nullptr; q = q->next)
    result->insertElement(getAttribute(q->element));
  return result;
}

void ListOfAttributes::removeIntervals() {
  for (node* n = first; n != nullptr; n = n->next)
    if (n->element->isContinuous()) n->element->removeIntervals();
}

Attribute* ListOfAttributes::Pop() { return list<Attribute*>::Pop(); }

// --- row coding --------------------------------------------------------------------

Row<float>* ListOfAttributes::getPositions(Container<std::string, list>* texts) {
  if (texts == nullptr) NullValue().PrintMessage(" ListOfAttributes::getPositions");
  // The list walk below follows texts in step with the attributes, so the two must have the same
  // count.
  checkLength(count, texts->GetSize(), " ListOfAttributes::getPositions");
  auto* row = new Row<float>(',');
  row->reserve(count);
  list<std::string>::node* t = texts->GetFirst();
  for (node* n = first; n != nullptr; n = n->next, t = t->next)
    row->insertElement(n->element->GetPureValue(std::string_view(t->element)));
  return row;
}

Row<float>* ListOfAttributes::getPositions(const Row<std::string>* texts) {
  if (texts == nullptr) NullValue().PrintMessage(" ListOfAttributes::getPositions");
  checkLength(count, texts->GetSize(), " ListOfAttributes::getPositions");
  auto* row = new Row<float>(',');
  row->reserve(count);
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    row->insertElement(n->element->GetPureValue(std::string_view((*texts)[i])));
  return row;
}

Row<int>* ListOfAttributes::getDiscretePositions(const Row<float>* row) {
  if (row == nullptr) NullValue().PrintMessage(" ListOfAttributes::getDiscretePositions");
  std::vector<int> values(static_cast<std::size_t>(count));
  getDiscretePositions(row, values.data());
  return new Row<int>(std::move(values), ',');
}

// The codes array must have room for count ints. The overload that returns a Row<int> supplies a
// vector of exactly that size.
void ListOfAttributes::getDiscretePositions(const Row<float>* row, int* codes) {
  if (row == nullptr) NullValue().PrintMessage(" ListOfAttributes::getDiscretePositions");
  checkLength(count, row->GetSize(), " ListOfAttributes::getDiscretePositions");
  // The attributes by position (the index kept beside the list), so that
  // coding many rows does not walk the list for each.
  refreshIndex();
  const float* values = row->data();
  for (int i = 0; i < count; ++i) {
    // byPosition_ was just refreshed, so position i here matches the i-th list node.
    const Attribute* a = byPosition_[static_cast<std::size_t>(i)];
    switch (a->GetTipoDistancia()) {
      case continuous:
        BadFormat().PrintMessage(
            "in ListOfAttributes::getDiscretePositions, attributes must be first discretized");
      case discretized:
        codes[i] = truncateCode(a->GetPureValue(values[i]));
        break;
      default:  // the stored real is the code
        codes[i] = truncateCode(values[i]);
        break;
    }
  }
}

namespace {

// The code of a text under a discrete schema: a discretised attribute's
// GetPureValue of the text is already its interval code.
int discreteCode(const Attribute* a, std::string_view text) {
  // For a discretised attribute, the text's GetPureValue is already the code. Otherwise the stored
  // float is passed through the float overload of GetPureValue before being truncated.
  float stored = a->GetPureValue(text);
  if (a->isDiscretized()) return truncateCode(stored);
  return truncateCode(a->GetPureValue(stored));
}

[[noreturn]] void notDiscretized() {
  BadFormat().PrintMessage(
      "in ListOfAttributes::getDiscretePositions, attributes must be first discretized");
}

}  // namespace

Row<int>* ListOfAttributes::getDiscretePositions(Container<std::string, list>* texts) {
  // The discreteness check runs before the null and size checks, so a schema with a continuous
  // column is refused even when the row is fine.
  if (!isDiscretized()) notDiscretized();
  if (texts == nullptr) NullValue().PrintMessage(" ListOfAttributes::getPositions");
  checkLength(count, texts->GetSize(), " ListOfAttributes::getPositions");
  auto* codes = new Row<int>(',');
  codes->reserve(count);
  list<std::string>::node* t = texts->GetFirst();
  for (node* n = first; n != nullptr; n = n->next, t = t->next)
    codes->insertElement(discreteCode(n->element, t->element));
  return codes;
}

Row<int>* ListOfAttributes::getDiscretePositions(const Row<std::string>* texts) {
  if (!isDiscretized()) notDiscretized();
  if (texts == nullptr) NullValue().PrintMessage(" ListOfAttributes::getPositions");
  checkLength(count, texts->GetSize(), " ListOfAttributes::getPositions");
  auto* codes = new Row<int>(',');
  codes->reserve(count);
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    codes->insertElement(discreteCode(n->element, (*texts)[i]));
  return codes;
}

template <class T>
Row<std::string>* ListOfAttributes::getStringPattern(const Row<T>* row) {
  if (row == nullptr) NullValue().PrintMessage(" ListOfAttributes::getStringPattern");
  checkLength(count, row->GetSize(), " ListOfAttributes::getStringPattern");
  auto* texts = new Row<std::string>(',');
  texts->reserve(count);
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i) {
    T v = (*row)[i];
    // A missing value is written as "?", the same marker RowCoder reads back as missing. Every
    // other value goes through tos.
    if (n->element->isMissing(static_cast<float>(v))) {
      texts->insertElement("?");
    } else {
      texts->insertElement(tos(v));
    }
  }
  return texts;
}

namespace {

// The size error of the missing-value tests; pravik dumps the schema and
// the row first.
template <class T>
void sizeError(ListOfAttributes* schema, const Row<T>* row, const char* name) {
  // Whether the schema and the row are printed before the throw depends on
  // missingTestsDumpOnSizeError; the BadSize is thrown either way.
  if (missingTestsDumpOnSizeError())
    std::cout << static_cast<const Set<Attribute, ListOfPointers>&>(*schema) << "\nversus:\n" << *row;
  throw BadSize(name, row->GetSize(), schema->GetSize());
}

}  // namespace

template <class T>
bool ListOfAttributes::isMissing(const Row<T>* row) {
  if (row->GetSize() != count) sizeError(this, row, "ListOfAttributes::isMissing");
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    if (n->element->isMissing(static_cast<float>((*row)[i]))) return true;
  return false;
}

template <class T>
Container<int, list>* ListOfAttributes::getMissingPositions(const Row<T>* row) {
  if (row->GetSize() != count) sizeError(this, row, "ListOfAttributes::getMissingPositions");
  auto* positions = new Container<int, list>(',');
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    if (n->element->isMissing(static_cast<float>((*row)[i])))
      positions->list<int>::insertElement(i);
  return positions;
}

// These templates are defined only in this file, so only the int and float forms listed here can
// be linked from other files.
template Row<std::string>* ListOfAttributes::getStringPattern<int>(const Row<int>*);
template Row<std::string>* ListOfAttributes::getStringPattern<float>(const Row<float>*);
template bool ListOfAttributes::isMissing<int>(const Row<int>*);
template bool ListOfAttributes::isMissing<float>(const Row<float>*);
template Container<int, list>* ListOfAttributes::getMissingPositions<int>(const Row<int>*);
template Container<int, list>* ListOfAttributes::getMissingPositions<float>(const Row<float>*);

// --- views and tables --------------------------------------------------------------

ListOfAttributes* ListOfAttributes::GetDiscreteListOfAttributes() {
  auto* result = new ListOfAttributes();
  try {
    // If a continuous column throws NonDiscrete part way through, the partly built result is
    // released and the exception passes on to the caller.
    GetDiscreteListOfAttributes(result);
  } catch (NonDiscrete&) {
    zap(result);
    throw;
  }
  return result;
}

void ListOfAttributes::GetDiscreteListOfAttributes(ListOfAttributes* target) {
  for (node* n = first; n != nullptr; n = n->next) {
    Attribute* a = n->element;
    if (a->GetTipoDistancia() == continuous)
      throw NonDiscrete("ListOfAttributes::GetDiscreteListOfAttributes()");
    // A discretised attribute becomes an ordinal one whose values are the interval codes as text.
    // For example, 3 intervals give "0", "1" and "2". Other discrete attributes are inserted as
    // they are.
    if (a->isDiscretized()) {
      Attribute copy(*a);
      int intervals = copy.GetTotalIntervals();
      copy.removeIntervals();
      copy.setDistanceType(ordinal);
      Container<std::string, list> values(',');
      for (int v = 0; v < intervals; ++v) values.list<std::string>::insertElement(std::to_string(v));
      copy.SetModalidades(&values);
      target->insertElement(&copy);
    } else {
      target->insertElement(a);
    }
  }
}

Container<int, list>* ListOfAttributes::getDimensionList(Container<int, list>* positions) {
  auto* dimensions = new Container<int, list>(',');
  if (positions == nullptr) return dimensions;
  for (auto* q = positions->GetFirst(); q != nullptr; q = q->next) {
    Attribute* a = getAttribute(q->element);
    if (a->GetTipoDistancia() == continuous) throw NonDiscrete("ListOfAttributes::getDimensionList");
    // The dimension of a position is its number of values. An attribute with fewer than 2 is
    // reported, with its intervals or values printed, and handed to end().
    int values = a->GetTotalModalidades();
    if (values < 2) {
      std::cout << "Error in ListOfAttributes::getDimensionList, att " << a->name() << " has only "
                << values << " value: ";
      if (a->isDiscretized()) {
        if (a->GetIntervals() != nullptr) std::cout << *a->GetIntervals();
      } else if (a->GetModalidades() != nullptr) {
        std::cout << *a->GetModalidades();
      }
      end();
    }
    dimensions->list<int>::insertElement(values);
  }
  return dimensions;
}

// --- distances and priors ----------------------------------------------------------

double ListOfAttributes::getAlphaDenominator(BayesType code, float alpha,
                                             Container<int, list>* variables,
                                             Container<int, list>* parents) {
  // Only the uniform-with-distance type with exactly one parent takes the distance into account.
  // Its result is alpha times the distance between the first variable and that parent, plus 1; for
  // example, alpha 2 and distance 0.5 give 2. Every other case returns alpha unchanged.
  if (code == bayesUniformWithDistance && parents != nullptr && parents->GetSize() == 1) {
    if (variables == nullptr) NullValue().PrintMessage(" ListOfAttributes::getAlphaDenominator");
    return static_cast<double>(alpha) *
               getDistance(variables->GetFirstElement(), parents->GetFirstElement()) +
           1;
  }
  return alpha;
}

double ListOfAttributes::getDistance(int, int) {
  return std::numeric_limits<double>::quiet_NaN();
}

double ListOfAttributes::getWeight(int, int) {
  std::cout << "Error in ListOfAttributes::getWeight";
  end();
}

double ListOfAttributes::getBasicDistance(int, int) {
  std::cout << "Error in ListOfAttributes::getBasicDistance, check whether .pos file exists";
  end();
}

double ListOfAttributes::getMaxBasicDistance(int) {
  std::cout << "Error in ListOfAttributes::getMaxBasicDistance";
  end();
}

Pair<int> ListOfAttributes::getExtremes(int, float) {
  std::cout << "Error in ListOfAttributes::getExtremes";
  end();
}

// --- the decision-tree attribute description file ----------------------------------

namespace {

// The indices 0 .. n - 1 separated by ", ", the last followed by ".\n";
// nothing at all when n is 0.
void writeIndices(std::ostream& out, int n) {
  // For example, n = 3 writes "0, 1, 2.\n".
  for (int v = 0; v < n; ++v) out << v << (v + 1 < n ? ", " : ".\n");
}

// The name as the tree learner's reader gives it back: a backslash goes
// before ':', ',', '|', a backslash and a line feed, before a point that a
// blank, a tab or the end of the name follows, before a blank or tab that
// begins or ends the name, and before every blank of a run but the first.
// Other names are written unchanged.
std::string escapeTreeName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  const std::size_t n = name.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = name[i];
    // At i == 0 the space case is decided by atEdge alone, so name[i - 1] is never read before the
    // start of the name.
    const bool atEdge = i == 0 || i + 1 == n;
    bool escape = false;
    switch (c) {
      case ':':
      case ',':
      case '|':
      case '\\':
      case '\n':
        escape = true;
        break;
      case '.':
        escape = i + 1 == n || name[i + 1] == ' ' || name[i + 1] == '\t';
        break;
      case ' ':
        escape = atEdge || name[i - 1] == ' ';
        break;
      case '\t':
        escape = atEdge;
        break;
      default:
        break;
    }
    if (escape) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string ListOfAttributes::CrearFicheroNombres(const std::string& file, int classPosition,
                                                  bool discrete, bool selectedOnly) {
  // A class position of -1 stands for the last attribute.
  if (classPosition == -1) classPosition = count - 1;
  std::ostringstream out;
  Attribute* theClass = getAttribute(classPosition);
  // A class without a value list (a discretised one) lists its codes; a
  // class with no value at all (a continuous one, or an empty value list)
  // leaves the line empty, so that the attributes still begin on the second
  // line.
  if (theClass->GetModalidades() != nullptr) {
    writeIndices(out, theClass->GetModalidades()->GetSize());
  } else {
    writeIndices(out, theClass->GetTotalModalidades());
  }
  // When the class has no values, writeIndices wrote nothing, and this bare line feed keeps the
  // class line in the file.
  if (theClass->GetTotalModalidades() == 0) out << "\n";
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i) {
    Attribute* a = n->element;
    // The class is written only on the first line, and with selectedOnly set, unselected
    // attributes are left out as well.
    if (i == classPosition || (selectedOnly && !a->isSelected())) continue;
    out << escapeTreeName(a->name()) << ": ";
    // With discrete set, every attribute is listed by value indices, including continuous ones.
    // Otherwise continuous attributes are written as "continuous.".
    if (discrete || !a->isContinuous()) {
      writeIndices(out, a->GetTotalModalidades());
    } else {
      out << "continuous.\n";
    }
  }
  std::string text = out.str();
  // Written whole under a name of its own and renamed into place: the file
  // of this name never holds a part of it, or of another program's.
  std::string cause;
  // On success the file's text is also returned to the caller. A failed write is reported through
  // ErrorFile with the cause that ReplaceWholeFile filled in.
  if (!ReplaceWholeFile(file, text, &cause)) ErrorFile().PrintWriteFailure(file, cause);
  return text;
}

// --- RowCoder ----------------------------------------------------------------------

RowCoder::RowCoder(ListOfAttributes* schema) {
  // The columns are copied out of the schema here, so later changes to the schema's value lists do
  // not reach an existing RowCoder.
  columns_.reserve(static_cast<std::size_t>(schema->GetSize()));
  for (auto* n = schema->GetFirst(); n != nullptr; n = n->next) {
    const Attribute* a = n->element;
    Column c;
    c.attribute = a;
    c.kind = a->GetTipoDistancia();
    if ((c.kind == categorical || c.kind == ordinal) && a->GetModalidades() != nullptr) {
      for (auto* v = a->GetModalidades()->GetFirst(); v != nullptr; v = v->next)
        c.values.emplace_back(v->element);
      bool shortNames = true;
      for (std::string_view v : c.values) shortNames = shortNames && v.size() <= kPackedLength;
      // Each column gets one lookup form. More than kIndexedValues values use a hash index.
      // Shorter lists whose values all fit in a word are packed. Anything else falls back to a
      // linear comparison of the stored views.
      if (c.values.size() > kIndexedValues) {
        for (std::size_t k = 0; k < c.values.size(); ++k)
          c.index.emplace(c.values[k], static_cast<int>(k));  // keeps the first
      } else if (shortNames) {
        for (std::string_view v : c.values) c.packed.push_back(packText(v));
      }
    }
    if (c.kind == discretized && a->GetIntervals() != nullptr) {
      for (auto* v = a->GetIntervals()->GetFirst(); v != nullptr; v = v->next)
        c.cuts.push_back(v->element);
    }
    columns_.push_back(std::move(c));
  }
  // lines_ gives each column kLineValues slots. Only packed lists that fit are copied in, and
  // lineCount_ records how many slots are used; 0 means the column has no line. For example, a
  // column with values "yes" and "no" fills two slots and gets a count of 2.
  lines_.assign(columns_.size() * kLineValues, 0);
  lineCount_.assign(columns_.size(), 0);
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    const std::vector<std::uint64_t>& packed = columns_[k].packed;
    if (packed.empty() || packed.size() > kLineValues) continue;
    std::copy(packed.begin(), packed.end(), lines_.begin() + static_cast<std::ptrdiff_t>(k * kLineValues));
    lineCount_[k] = static_cast<std::uint8_t>(packed.size());
  }
}

bool RowCoder::tryCodeSlow(const Column& c, std::string_view text, float* value) const {
  switch (c.kind) {
    case categorical:
    case ordinal: {
      if (!c.packed.empty()) {
        if (text.size() <= kPackedLength) {
          std::uint64_t word = packText(text);
          for (std::size_t k = 0; k < c.packed.size(); ++k) {
            if (c.packed[k] == word) {
              *value = static_cast<float>(k);
              return true;
            }
          }
        }
      } else if (c.index.empty()) {
        for (std::size_t k = 0; k < c.values.size(); ++k) {
          if (c.values[k] == text) {
            *value = static_cast<float>(k);
            return true;
          }
        }
      } else {
        auto it = c.index.find(text);
        if (it != c.index.end()) {
          *value = static_cast<float>(it->second);
          return true;
        }
      }
      // The lookup tries "?" first as an ordinary listed value. Only when it is not listed does it
      // mean missing, coded as one past the last value; for example, 3 values make "?" code 3.
      if (text != "?") return false;
      *value = static_cast<float>(c.values.size());
      return true;
    }
    case continuous:
      if (text == "?") {
        *value = kMissingReal;
        return true;
      }
      return readPresentReal(text, value);
    case discretized:
      // A discretised attribute with no intervals goes through its own GetPureValue, so it reports
      // the problem the attribute itself would.
      if (c.attribute->GetIntervals() == nullptr) c.attribute->GetPureValue(text);  // its error
      if (text == "?") {
        *value = static_cast<float>(c.cuts.size() + 1);
        return true;
      }
      // The code counts the cuts at or below the value. For example, with cuts 1.5 and 4, the
      // value 2 codes 1 and the value 4 codes 2. The missing code, cuts.size() + 1, lies past the
      // largest real code.
      if (!readPresentReal(text, value)) return false;
      {
        int code = 0;
        for (float cut : c.cuts) {
          if (cut > *value) break;
          ++code;
        }
        *value = static_cast<float>(code);
      }
      return true;
    default:
      *value = 0;
      return true;
  }
}

bool RowCoder::tryCode(int column, std::string_view text, float* value) const {
  return tryCodeSlow(columns_[static_cast<std::size_t>(column)], text, value);
}

// Loads a full 8-byte word from text.data(), so at least eight bytes must be readable there even
// when the text is shorter. The masked word equals packText(text) when the bytes load in
// little-endian order.
bool RowCoder::tryCodePaddedRest(std::size_t at, std::string_view text, float* value) const {
  static_assert(kLineNameLength == kPackedLength, "lines hold the packed names");
  std::size_t n = text.size();
  const Column& c = columns_[at];
  if (c.packed.empty() || n > kPackedLength) return tryCodeSlow(c, text, value);
  // The text's bytes and the ones after it, the latter masked off.
  std::uint64_t word;
  std::memcpy(&word, text.data(), sizeof word);
  // For example, n = 3 keeps the low 24 bits. With n = 0 the mask is 0, which leaves only the
  // length byte.
  word &= (std::uint64_t{1} << (8 * n)) - 1;
  word |= static_cast<std::uint64_t>(n) << 56;
  std::size_t found = c.packed.size();
  // The loop scans from the back and overwrites found at every match, so the lowest matching index
  // wins, as the forward scan in tryCodeSlow does.
  for (std::size_t k = c.packed.size(); k-- > 0;) found = c.packed[k] == word ? k : found;
  // A miss, which includes "?", goes to tryCodeSlow so that missing values and errors are handled
  // in one place.
  if (found == c.packed.size()) return tryCodeSlow(c, text, value);
  *value = static_cast<float>(found);
  return true;
}

float RowCoder::codeOne(int column, std::string_view text) const {
  float value = 0;
  // When no code is found, the column's attribute refuseValue reports the text.
  if (!tryCode(column, text, &value)) columns_[static_cast<std::size_t>(column)].attribute->refuseValue(text);
  return value;
}

void RowCoder::code(const std::string_view* texts, int n, std::vector<float>* out) const {
  // n must equal the number of columns, and out is cleared before coding begins, so any previous
  // contents are lost.
  checkLength(size(), n, " ListOfAttributes::getPositions");
  out->clear();
  out->reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out->push_back(codeOne(i, texts[i]));
}

}  // namespace Ondrel
