/*
 * Holds one attribute of a data set: its name, its kind (categorical, ordinal, continuous or
 * discretised), its list of values and, for a discretised one, its cut points. It also turns the
 * texts of a data file into the reals stored for that attribute. Text goes through GetPureValue: a
 * category becomes its position in the value list, a continuous text becomes a single-precision
 * real, and a discretised text becomes the index of its interval. A missing value is coded as the
 * count of values or intervals, or as kMissingReal for a continuous attribute. cutArray_ mirrors
 * cutPoints in a vector, and noteCutPoints must run after each change to cutPoints.
 */
#include "data/attribute.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "foundation/pointers.h"

namespace Ondrel {

namespace {

const char* const kNoIntervals =
    " Attribute::GetValue. Attribute is continuous but there are not intervals";

// The characters of a plain decimal number: digits, point, e, E and signs.
struct PlainCharacters {
  // One flag per byte value, indexed through unsigned char so that bytes above 127 cannot give a
  // negative index.
  bool is[256] = {};
  constexpr PlainCharacters() {
    for (char c = '0'; c <= '9'; ++c) is[static_cast<unsigned char>(c)] = true;
    for (char c : {'.', 'e', 'E', '-', '+'}) is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr PlainCharacters kPlain;

// A text of the characters of a plain decimal number, not beginning with
// '+', which the fast conversion reads exactly as the C library does.
inline bool plainDecimal(std::string_view text) {
  // std::from_chars does not accept a leading '+', though the C library does, so such texts skip
  // the fast path.
  if (text.empty() || text.front() == '+') return false;
  for (char c : text)
    if (!kPlain.is[static_cast<unsigned char>(c)]) return false;
  return true;
}

// The C library's conversion of a text that is a number written in decimal
// as a whole; false for any other text.  A plain text that the fast
// conversion reads whole is such a number (its grammar is the decimal one,
// without a leading '+'); the rest are checked and converted by
// readDecimalNumber.
inline bool wholeReal(std::string_view text, double* value) {
  if (plainDecimal(text)) {
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, *value);
    // The whole text must be consumed. For "1e", from_chars stops before the 'e', and overflow
    // sets ec; both cases go on to readDecimalNumber.
    if (ec == std::errc() && ptr == last) return true;
  }
  return readDecimalNumber(text, value);
}

// readFiniteReal, the real returned.
inline bool finiteReal(std::string_view text, float* real) {
  double d = 0;
  if (!wholeReal(text, &d) || !std::isfinite(d)) return false;
  double magnitude = std::fabs(d);
  if (magnitude > kMissingReal) {
    // Above the largest single-precision real: what rounds down to it is
    // still that real, the rest would be infinite.
    const double halfway = static_cast<double>(kMissingReal) + std::ldexp(1.0, 103);
    if (magnitude >= halfway) return false;
    *real = d < 0 ? -kMissingReal : kMissingReal;
    return true;
  }
  *real = static_cast<float>(d);
  return true;
}

const char* const kMissingCodeRemark =
    " It reads as the largest single-precision real, which is the code of a missing value (a "
    "missing value is written ?).";

}  // namespace

// A text that reads as the missing code is accepted here; readPresentReal refuses it.
bool readFiniteReal(std::string_view text, float* value) {
  float real = 0;
  if (!finiteReal(text, &real)) return false;
  *value = real;
  return true;
}

bool readPresentReal(std::string_view text, float* value) {
  float real = 0;
  if (!finiteReal(text, &real) || real == kMissingReal) return false;
  *value = real;
  return true;
}

bool readsAsMissingReal(std::string_view text) {
  float real = 0;
  return finiteReal(text, &real) && real == kMissingReal;
}

// --- Attribute ---------------------------------------------------------------

Attribute::Attribute(const std::string& name, Container<std::string, list>* values,
                     distanceType kind, unsigned selected, Container<float, list>* cuts) {
  set(name, values, kind, selected, cuts);
}

// copyFrom sets every pointer before use, so the new object needs no freeing first.
Attribute::Attribute(const Attribute& other) { copyFrom(other); }

Attribute& Attribute::operator=(const Attribute& other) {
  // Without this check, freeLists would delete the source's lists before copyFrom reads them.
  if (this == &other) return *this;
  freeLists();
  copyFrom(other);
  return *this;
}

Attribute::~Attribute() { freeLists(); }

void Attribute::set(const std::string& name, Container<std::string, list>* values,
                    distanceType kind, unsigned selected, Container<float, list>* cuts) {
  // The lists already held are freed first. New containers are built from the arguments, which
  // stay with the caller.
  freeLists();
  atributo.name = name;
  if (values != nullptr) atributo.values = new Container<std::string, list>(*values, nullptr, nullptr);
  if (cuts != nullptr) cutPoints = new Container<float, list>(*cuts, nullptr, nullptr);
  noteCutPoints();
  atributo.kind = kind;
  atributo.selected = selected != 0;
}

void Attribute::copyFrom(const Attribute& other) {
  atributo.name = other.atributo.name;
  // The pointers are cleared, and the mirror is refreshed to empty, before the new lists are
  // built.
  atributo.values = nullptr;
  cutPoints = nullptr;
  noteCutPoints();
  if (other.atributo.values != nullptr)
    atributo.values = new Container<std::string, list>(*other.atributo.values, nullptr, nullptr);
  atributo.kind = other.atributo.kind;
  // A source with cut points gives kind 3; one without gives no cut points
  // and keeps its kind.
  if (other.cutPoints != nullptr) SetIntervals(other.cutPoints);
  atributo.selected = other.atributo.selected;
}

void Attribute::freeLists() {
  zap(atributo.values);
  zap(cutPoints);
  noteCutPoints();
}

void Attribute::noteCutPoints() {
  cutArray_.clear();
  // The mirrored list and its version are recorded, so the vector can be matched against the list
  // it was taken from.
  cutArrayOf_ = cutPoints;
  cutArrayVersion_ = cutPoints == nullptr ? 0 : cutPoints->GetVersion();
  if (cutPoints != nullptr) {
    cutArray_.reserve(static_cast<std::size_t>(cutPoints->GetSize()));
    for (auto* n = cutPoints->GetFirst(); n != nullptr; n = n->next) cutArray_.push_back(n->element);
  }
  // Ascending: "cut > value" then holds from some cut point on, and the
  // first such cut point is where the walk stops.
  cutsAscending_ = cutsAscending(cutArray_.data(), static_cast<int>(cutArray_.size()));
}

bool Attribute::operator<(const Attribute&) const {
  std::cout << "Attribute::operator< Not implemented";
  stop();
}

bool Attribute::operator>(const Attribute&) const {
  std::cout << "Attribute::operator> Not implemented";
  stop();
}

bool Attribute::operator!=(const Attribute&) const {
  std::cout << "Attribute::operator!= Not implemented";
  stop();
}

void Attribute::SetModalidades(Container<std::string, list>* values) {
  zap(atributo.values);
  if (values != nullptr) atributo.values = new Container<std::string, list>(*values, nullptr, nullptr);
}

// A null list turns a discretised attribute back into a continuous one.
void Attribute::SetIntervals(Container<float, list>* cuts) {
  if (cuts == nullptr) {
    removeIntervals();
    return;
  }
  // The copy is made before the old list is freed, so passing this attribute's own cutPoints still
  // works.
  Container<float, list>* copy = new Container<float, list>(*cuts, nullptr, nullptr);
  zap(cutPoints);
  cutPoints = copy;
  noteCutPoints();
  atributo.kind = discretized;
}

void Attribute::removeIntervals() {
  // Only a discretised attribute changes kind; any other kind keeps its own.
  if (atributo.kind == discretized) atributo.kind = continuous;
  zap(cutPoints);
  noteCutPoints();
}

int Attribute::GetTotalModalidades() const {
  switch (atributo.kind) {
    case categorical:
    case ordinal:
      return atributo.values == nullptr ? 0 : atributo.values->GetSize();
    case discretized:
      // k cut points make k+1 intervals. For example, cuts {1.5, 3} give 3, and no list gives 1. A
      // continuous attribute gives 0.
      return cutPoints == nullptr ? 1 : cutPoints->GetSize() + 1;
    default:
      return 0;
  }
}

int Attribute::GetTotalIntervals() const {
  if (atributo.kind == discretized && cutPoints != nullptr) return cutPoints->GetSize() + 1;
  return 0;
}

void Attribute::refuseValue(std::string_view text) const {
  std::cout << "Error in att " << atributo.name << ". Value " << text
            << " has not been refered in its domain.";
  // The remark explains why a number equal to the missing code is refused.
  if (isContinuous() && readsAsMissingReal(text)) std::cout << kMissingCodeRemark;
  end();
}

void Attribute::refuseValue(std::string_view text, const std::string& file, int line) const {
  std::cout << "Error in att " << atributo.name << ". Value " << text
            << " has not been refered in its domain. File " << file << ", line " << line << ".";
  if (isContinuous() && readsAsMissingReal(text)) std::cout << kMissingCodeRemark;
  // If the value list holds the text followed by a point, for example "b." from "a, b." in the
  // metadata, the message says the closing point was read into the value.
  if (atributo.values != nullptr) {
    const std::string pointed = std::string(text) + ".";
    for (auto* n = atributo.values->GetFirst(); n != nullptr; n = n->next) {
      if (n->element != pointed) continue;
      std::cout << " The metadata file lists the value \"" << pointed
                << "\": the point that closes a list of values must stand apart (\"" << text
                << " .\"), or it is read as part of the value.";
      break;
    }
  }
  end();
}

void Attribute::noIntervals() const { NullValue().PrintMessage(kNoIntervals); }

// Returns the text's position in the value list, and for "?" the count of values, one past the
// last. For values a, b, c: "b" gives 1 and "?" gives 3. Any other text is refused.
int Attribute::GetPosition(std::string_view text) const {
  int position = 0;
  if (atributo.values != nullptr) {
    using node = list<std::string>::node;
    for (node* n = atributo.values->GetFirst(); n != nullptr; n = n->next, ++position)
      if (n->element == text) return position;
  }
  if (text == "?") return position;
  refuseValue(text);
}

int Attribute::GetPosition(const std::string& text) const {
  return GetPosition(std::string_view(text));
}

int Attribute::intervalOf(float value) const {
  // Applies when the cut points are ascending. With cuts {1, 2}, the value 1.5 gives 1, and the
  // value 2 gives 2, because a value equal to a cut belongs to the interval above it.
  if (const std::vector<float>* cuts = ascendingCutPoints()) {
    // The first cut point greater than the value: upper_bound asks
    // "value < cut", the walk's "cut > value".
    return static_cast<int>(std::upper_bound(cuts->begin(), cuts->end(), value) - cuts->begin());
  }
  // A list that is not ascending is walked until the first cut point greater than the value.
  return intervalOfByWalk(value);
}

int Attribute::intervalOfByWalk(float value) const {
  int code = 0;
  if (cutPoints == nullptr) return code;
  using node = list<float>::node;
  for (node* n = cutPoints->GetFirst(); n != nullptr; n = n->next) {
    if (n->element > value) break;
    ++code;
  }
  return code;
}

float Attribute::GetPureValue(std::string_view text) const {
  switch (atributo.kind) {
    case categorical:
    case ordinal:
      return static_cast<float>(GetPosition(text));
    case continuous: {
      // A present number never reads as kMissingReal, because readPresentReal refuses it, so the
      // code keeps only the meaning of "?".
      if (text == "?") return kMissingReal;
      float value = 0;
      if (!readPresentReal(text, &value)) refuseValue(text);
      return value;
    }
    case discretized: {
      if (cutPoints == nullptr) noIntervals();
      // The missing code is the number of intervals, one past the highest index.
      if (text == "?") return static_cast<float>(GetTotalIntervals());
      float value = 0;
      if (!readPresentReal(text, &value)) refuseValue(text);
      return static_cast<float>(intervalOf(value));
    }
    default:
      return 0;
  }
}

float Attribute::GetPureValue(const std::string& text) const {
  return GetPureValue(std::string_view(text));
}

// For a discretised attribute, a stored real is mapped to its interval on each call. The stored
// missing real maps to the interval count.
float Attribute::GetPureValue(float stored) const {
  if (atributo.kind != discretized) return stored;
  if (cutPoints == nullptr) noIntervals();
  if (stored == kMissingReal) return static_cast<float>(GetTotalIntervals());
  return static_cast<float>(intervalOf(stored));
}

bool Attribute::isMissing(float stored) const {
  float code = GetPureValue(stored);
  switch (atributo.kind) {
    case continuous:
      return code == kMissingReal;
    case categorical:
    case ordinal:
    case discretized:
      return code == static_cast<float>(GetTotalModalidades());
    default:
      return false;
  }
}

// Gives the same code as GetPureValue, but reports a missing value through MissingValue().
float Attribute::GetValue(float stored) const {
  float code = GetPureValue(stored);
  bool missing = false;
  switch (atributo.kind) {
    case continuous:
      missing = code == kMissingReal;
      break;
    case categorical:
    case ordinal:
    case discretized:
      missing = truncateCode(code) == GetTotalModalidades();
      break;
    default:
      break;
  }
  if (missing) MissingValue().PrintMessage(" Attribute::GetValue. Missing value", -1, atributo.name);
  return code;
}

std::string Attribute::GetStringValue(float code) const {
  char buffer[64];
  if (atributo.kind == continuous) {
    if (code == kMissingReal) return "?";
    // The first call, with no buffer, measures the length, so the string is sized to fit any real.
    std::string text(std::snprintf(nullptr, 0, "%0.4f", code), '\0');
    std::snprintf(text.data(), text.size() + 1, "%0.4f", code);
    return text;
  }
  // A discretised attribute's stored missing real is missing as well.
  if (atributo.kind == discretized && code == kMissingReal) return "?";
  int c = truncateCode(code);
  if (c == GetTotalModalidades()) return "?";
  std::snprintf(buffer, sizeof buffer, "%d", c);
  return buffer;
}

float Attribute::GetLowerBound(float stored) const {
  if (atributo.kind == continuous) {
    std::cout << "Error, attribute is continuous, in Attribute::GetLowerBound";
    stop();
  }
  float code = GetValue(stored);
  if (atributo.kind != discretized) return code;
  int c = truncateCode(code);
  // The lowest interval has no cut point below it, so its lower bound is -kMissingReal. The
  // highest interval's upper bound is kMissingReal. With cuts {1, 2}, interval 1 lies between 1
  // and 2.
  if (c == 0) return -kMissingReal;
  return cutPoints->GetElement(c - 1);
}

float Attribute::GetUpperBound(float stored) const {
  if (atributo.kind == continuous) {
    std::cout << "Error, attribute is continuous, in Attribute::GetUpperBound";
    stop();
  }
  float code = GetValue(stored);
  if (atributo.kind != discretized) return code;
  int c = truncateCode(code);
  // Interval c ends at cut point c, counted from zero.
  if (c == GetTotalIntervals() - 1) return kMissingReal;
  return cutPoints->GetElement(c);
}

std::ostream& operator<<(std::ostream& out, const Attribute& attribute) {
  out << "Att: " << attribute.atributo.name;
  // An attribute that is not selected prints only its name.
  if (!attribute.isSelected()) return out << " not selected";
  switch (attribute.GetTipoDistancia()) {
    case categorical:
      out << ", type: categorical";
      break;
    case ordinal:
      out << ", type: ordinal";
      break;
    case continuous:
      out << ", type: continuous";
      break;
    case discretized:
      out << ", type: discretized";
      break;
  }
  if (attribute.isContinuous()) {
    if (attribute.cutPoints != nullptr) out << ", cut points:  " << *attribute.cutPoints;
  } else if (attribute.atributo.values != nullptr) {
    out << ", values: " << *attribute.atributo.values;
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Set<Attribute, ListOfPointers>& attributes) {
  out << "\n";
  for (auto* n = attributes.GetFirst(); n != nullptr; n = n->next) out << *n->element << "\n";
  return out;
}

// --- AttPattern ----------------------------------------------------------------

namespace {
[[noreturn]] void notImplemented() {
  std::cout << "Not implemented";
  stop();
}
}  // namespace

bool AttPattern::operator!=(const AttPattern&) const { notImplemented(); }
bool AttPattern::operator<(const AttPattern&) const { notImplemented(); }
bool AttPattern::operator>(const AttPattern&) const { notImplemented(); }

std::string AttPattern::print() const {
  char buffer[128];
  int n = std::snprintf(buffer, sizeof buffer, "%d, %0.8f, %0.8f", pos_, min_, max_);
  // Large reals printed with eight decimals may not fit in the buffer, so the length snprintf
  // reports sizes a string for a second pass.
  if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) return buffer;
  std::string text(static_cast<size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, "%d, %0.8f, %0.8f", pos_, min_, max_);
  return text;
}

std::ostream& operator<<(std::ostream& out, const AttPattern& pattern) {
  return out << pattern.print() << "\n";
}

// --- KElement ------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const KElement& element) {
  return out << "[Class: " << element.GetClas() << ", Element pos: " << element.getElementPos()
             << ", distance: " << element.getDistance() << "] ";
}

}  // namespace Ondrel
