#include "data/ordered_schema.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"
#include "foundation/variant.h"

namespace Ondrel {

namespace {

constexpr double kScale = -100000.0;

[[noreturn]] void refusePosition(const std::string& file, int line, const std::string& text,
                                 const char* what) {
  std::cout << "Error in ListOfOrderedAttributes::readPositions, file " << file << ", line "
            << line << ": " << (text.empty() ? "\"\" (an empty value)" : "\"" + text + "\"")
            << " is not " << what;
  end();
}

// The position of one line: the line must be a number written in decimal
// as a whole (white space around it allowed), the same test as the values
// of a data file pass (readDecimalNumber); an empty line, a word, a number
// followed by other text or a hexadecimal number ends the process with a
// message naming the file and the line.  An infinity or a not-a-number
// written as a word ("inf", "nan") is returned as what the C library reads,
// for checkFinite to refuse as not finite.
double readPosition(const std::string& file, int line, const std::string& text) {
  double value = 0;
  if (readDecimalNumber(text, &value)) return value;
  const char* begin = text.c_str();
  char* stop = nullptr;
  value = std::strtod(begin, &stop);
  const char* rest = stop;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (stop == begin || *rest != '\0' || std::isfinite(value))
    refusePosition(file, line, text, "a number");
  return value;
}

// A position that is not a finite number (nan, inf, or beyond the range of
// the reals) would turn every distance and prior weight built on it into
// nonsense: it ends the process with a message naming the file and the line.
void checkFinite(double value, const std::string& file, int line, const std::string& text) {
  if (std::isfinite(value)) return;
  refusePosition(file, line, text, "a finite position");
}

// One value per line.
Container<double, list>* readPlainPositions(const std::string& file) {
  std::ifstream in;
  OpenInput(file, &in);
  auto* positions = new Container<double, list>(',');
  int number = 0;
  while (anotherLineFollows(&in)) {
    std::string line = CaptureLine(&in);
    ++number;
    double value = readPosition(file, number, line);
    checkFinite(value, file, number, line);
    positions->list<double>::insertElement(value);
  }
  return positions;
}

// The early build reads the lines alike and keeps each value as a
// single-precision real.
Container<double, list>* readEarlyPositions(const std::string& file) {
  std::ifstream in;
  OpenInput(file, &in);
  auto* positions = new Container<double, list>(',');
  int number = 0;
  while (anotherLineFollows(&in)) {
    std::string line = CaptureLine(&in);
    ++number;
    double value = static_cast<double>(static_cast<float>(readPosition(file, number, line)));
    checkFinite(value, file, number, line);
    positions->list<double>::insertElement(value);
  }
  return positions;
}

}  // namespace

ListOfOrderedAttributes::ListOfOrderedAttributes(const std::string& dataFile, bool verbose,
                                                 int mode)
    : ListOfAttributes(dataFile, verbose, mode) {
  readPositions(dataFile);
}

ListOfOrderedAttributes::ListOfOrderedAttributes(ListOfOrderedAttributes& other, bool verbose)
    : ListOfAttributes(other, verbose) {
  if (other.positions == nullptr) {
    std::cout << "Error in  ListOfOrderedAttributes::ListOfOrderedAttributes"
                 "(ListOfOrderedAttributes & listOfOrderedAttributes, intList* verbosity)";
    end();
  }
  positions = new Container<double, list>(*other.positions, nullptr, nullptr);
}

ListOfOrderedAttributes::ListOfOrderedAttributes(ListOfAttributes& other, bool verbose)
    : ListOfAttributes(other, verbose) {
  std::cout << "It should not be implemented ListOfOrderedAttributes::ListOfOrderedAttributes"
               "(ListOfAttributes & listOfOrderedAttributes, intList* verbosity)";
  end();
}

ListOfOrderedAttributes::~ListOfOrderedAttributes() { zap(positions); }

void ListOfOrderedAttributes::readPositions(const std::string& dataFile) {
  std::string file = ChangeExtension(dataFile, "pos");
  if (!existFile(file)) {
    std::cout << "Error in ListOfOrderedAttributes::readPositions(char* filename), file .pos "
                 "does not exist";
    end();
  }
  Container<double, list>* read =
      earlyBuild() ? readEarlyPositions(file) : readPlainPositions(file);
  zap(positions);
  positions = read;
  if (positions->GetSize() != GetSize()) {
    std::cout << "Error in ListOfOrderedAttributes::readPositions, there are "
              << positions->GetSize() << " rows in file pos while there are " << GetSize()
              << " attributes";
    end();
  }
}

ListOfOrderedAttributes* ListOfOrderedAttributes::clone() {
  return new ListOfOrderedAttributes(*this, false);
}

Container<Attribute, ListOfPointers>* ListOfOrderedAttributes::emptyClone() {
  // What clone() followed by emptying the attributes leaves: no attribute,
  // the positions still there.
  auto* result = new ListOfOrderedAttributes();
  if (positions != nullptr)
    result->positions = new Container<double, list>(*positions, nullptr, nullptr);
  return result;
}

void ListOfOrderedAttributes::insertWithPosition(Attribute* attribute, double position) {
  int before = GetSize();
  insertElement(attribute);
  if (GetSize() != before) positions->list<double>::insertElement(position);
}

Attribute* ListOfOrderedAttributes::Pop() {
  if (positions != nullptr && positions->GetSize() > 0) positions->Pop();
  return ListOfAttributes::Pop();
}

ListOfOrderedAttributes* ListOfOrderedAttributes::select() {
  auto* result = new ListOfOrderedAttributes();
  result->positions = new Container<double, list>(',');
  int i = 0;
  for (node* n = first; n != nullptr; n = n->next, ++i)
    if (n->element->isSelected()) result->insertWithPosition(n->element, getPosition(i));
  return result;
}

ListOfOrderedAttributes* ListOfOrderedAttributes::copyAttributesWithPositionsIn(
    Container<int, list>* chosen, bool) {
  auto* result = new ListOfOrderedAttributes();
  result->positions = new Container<double, list>(',');
  if (chosen == nullptr) return result;
  for (auto* q = chosen->GetFirst(); q != nullptr; q = q->next)
    result->insertWithPosition(getAttribute(q->element), getPosition(q->element));
  return result;
}

ListOfOrderedAttributes* ListOfOrderedAttributes::GetDiscreteListOfAttributes() {
  auto* result = new ListOfOrderedAttributes();
  try {
    GetDiscreteListOfAttributes(result);
  } catch (NonDiscrete&) {
    zap(result);
    throw;
  }
  if (positions != nullptr)
    result->positions = new Container<double, list>(*positions, nullptr, nullptr);
  return result;
}

void ListOfOrderedAttributes::refreshPositions() {
  if (cachedList_ == positions && cachedVersion_ == positions->GetVersion() &&
      byPosition_.size() == static_cast<std::size_t>(positions->GetSize()))
    return;
  byPosition_.clear();
  byPosition_.reserve(static_cast<std::size_t>(positions->GetSize()));
  for (auto* n = positions->GetFirst(); n != nullptr; n = n->next) byPosition_.push_back(n->element);
  cachedList_ = positions;
  cachedVersion_ = positions->GetVersion();
}

double ListOfOrderedAttributes::getPosition(int i) {
  if (positions == nullptr) NullValue().PrintMessage(" ListOfOrderedAttributes::getPosition");
  int size = positions->GetSize();
  if (size == 0 || i >= size) NullValue().PrintMessage("list<>::GetNode()");
  if (i < 0) i = 0;
  refreshPositions();
  return byPosition_[static_cast<std::size_t>(i)];
}

double ListOfOrderedAttributes::getBasicDistance(int i, int j) {
  double pi = getPosition(i);
  double pj = getPosition(j);
  if (pi == -1 || pj == -1) return 1;
  return std::fabs(pi - pj);
}

double ListOfOrderedAttributes::getWeight(int i, int j) {
  double pi = getPosition(i);
  double pj = getPosition(j);
  if (pi == -1 || pj == -1) return 1;
  return std::exp(std::fabs(pi - pj) / kScale);
}

double ListOfOrderedAttributes::getDistance(int i, int j) {
  double pi = getPosition(i);
  double pj = getPosition(j);
  if (pi == -1 || pj == -1) return 1;
  return 1 - getWeight(i, j);
}

double ListOfOrderedAttributes::getMaxBasicDistance(int i) {
  double pi = getPosition(i);
  if (pi == -1) return 1;
  double best = 0;
  int size = positions->GetSize();
  for (int j = 0; j < size; ++j) {
    double pj = byPosition_[static_cast<std::size_t>(j)];
    if (pj == -1) continue;
    double d = std::fabs(pi - pj);
    if (d > best) best = d;
  }
  return best;
}

Pair<int> ListOfOrderedAttributes::getExtremes(int i, float d) {
  Pair<int> result(i, i);
  double pi = getPosition(i);
  if (pi == -1) return result;
  bool firstFound = false;
  int size = positions->GetSize();
  for (int j = 0; j < size; ++j) {
    double pj = byPosition_[static_cast<std::size_t>(j)];
    if (pj == -1) continue;
    double basic = std::fabs(pi - pj);
    if (basic > d) continue;
    if (j <= i && !firstFound) {
      result.first = j;
      firstFound = true;
    }
    if (j >= i) result.second = j;
  }
  return result;
}

}  // namespace Ondrel
