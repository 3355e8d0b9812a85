// One column of a data set and its value coding, and two small records that
// travel with attributes: a condition on one attribute (AttPattern) and one
// neighbour of the nearest-pattern search (KElement).
//
// Coding.  A row of reals stores, per attribute:
//   categorical (0) and ordinal (1): the 0-based position of the value in the
//     value list; missing: the number of values;
//   continuous (2): the real as read; missing: kMissingReal;
//   discretised (3, a continuous attribute with cut points): the real as
//     read; missing: kMissingReal.  Its code (GetPureValue(float)) is the
//     number of cut points not greater than the value, the missing code the
//     number of intervals.
#ifndef ONDREL_DATA_ATTRIBUTE_H
#define ONDREL_DATA_ATTRIBUTE_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/container.h"

namespace Ondrel {

class ClassConditional;                       // data/distance.h
enum NumericalAttributeDistanceMethod : int;  // data/distance.h

enum distanceType { categorical = 0, ordinal = 1, continuous = 2, discretized = 3 };

// The stored value of a missing continuous value: the largest finite
// single-precision real.
constexpr float kMissingReal = std::numeric_limits<float>::max();

// The integer code of a stored number, truncated toward zero; numbers
// outside the int range give the nearest int (the library never stores such
// codes; this keeps the truncation defined).
inline int truncateCode(float value) {
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  if (value != value) return 0;  // NaN
  return static_cast<int>(value);
}

// The interval code of a value under cut points held in an array, as
// Attribute::intervalOf reads them: the number of cut points before the
// first one greater than the value.  By bisection when the cut points
// ascend (cutsAscending), else by the walk.
inline bool cutsAscending(const float* cuts, int count) {
  // A NaN among two or more fails a comparison; a lone one is passed by
  // every value, by the walk and by the bisection alike.
  for (int k = 1; k < count; ++k)
    if (!(cuts[k - 1] <= cuts[k])) return false;
  return true;
}
inline int intervalIn(const float* cuts, int count, bool ascending, float value) {
  // upper_bound asks "value < cut", the walk "cut > value".
  if (ascending) return static_cast<int>(std::upper_bound(cuts, cuts + count, value) - cuts);
  int code = 0;
  while (code < count && !(cuts[code] > value)) ++code;
  return code;
}

// Reads a text as a finite real: the text must be a number written in
// decimal as a whole (readDecimalNumber, foundation/numbers.h: white space
// around it allowed, nothing else), read as the C library's conversion
// reads it and rounded to single precision.  False, with *value untouched,
// for any other text ("12abc", "1e", "0x10", "nan", "inf") and for a number
// that is not a finite single-precision real (1e39).
bool readFiniteReal(std::string_view text, float* value);

// The stored real of a present continuous value: readFiniteReal, and not
// kMissingReal, which stands for a missing value (3.4028234e38 and
// 3.4028235e38 read as it).  False, with *value untouched, otherwise.
bool readPresentReal(std::string_view text, float* value);

// Whether a text reads (readFiniteReal) as kMissingReal.
bool readsAsMissingReal(std::string_view text);

class Attribute {
 public:
  // The attribute's description.
  struct Description {
    std::string name;
    Container<std::string, list>* values = nullptr;  // owned; null for kinds 2, 3
    distanceType kind = categorical;
    bool selected = true;
  };

  // No values, kind 0, no cut points, selected.
  Attribute() = default;
  // Copies of the value list and cut points; selected when the flag is not 0.
  Attribute(const std::string& name, Container<std::string, list>* values,
            distanceType kind, unsigned selected, Container<float, list>* cuts);
  Attribute(const Attribute& other);
  Attribute& operator=(const Attribute& other);
  ~Attribute();

  // The same, the old lists freed first.
  void set(const std::string& name, Container<std::string, list>* values,
           distanceType kind, unsigned selected, Container<float, list>* cuts);

  // Equal names.
  bool operator==(const Attribute& other) const { return atributo.name == other.atributo.name; }
  // Not available: each writes "Attribute::operator<op> Not implemented" and
  // ends the process.
  bool operator<(const Attribute& other) const;
  bool operator>(const Attribute& other) const;
  bool operator!=(const Attribute& other) const;

  std::string GetName() const { return atributo.name; }
  const std::string& name() const { return atributo.name; }
  void SetName(const std::string& name) { atributo.name = name; }

  distanceType GetTipoDistancia() const { return atributo.kind; }
  void setDistanceType(distanceType kind) { atributo.kind = kind; }

  // The value list itself (null for kinds 2 and 3).
  Container<std::string, list>* GetModalidades() const { return atributo.values; }
  // Stores a copy of the list (none when null) in place of the old one.
  void SetModalidades(Container<std::string, list>* values);

  // The cut points themselves (null unless kind 3).
  Container<float, list>* GetIntervals() const { return cutPoints; }
  // Null: as removeIntervals.  Else a copy of the cut points replaces the old
  // ones and the kind becomes 3.
  void SetIntervals(Container<float, list>* cuts);
  // Kind 3 becomes 2; the cut points are freed.
  void removeIntervals();

  void select() { atributo.selected = true; }
  void removeSelection() { atributo.selected = false; }
  bool isSelected() const { return atributo.selected; }

  bool isDiscretized() const { return atributo.kind == discretized; }
  bool isContinuous() const { return atributo.kind == continuous || atributo.kind == discretized; }
  bool IsTheClass() const { return atributo.name == "class"; }

  // Kinds 0, 1: the number of values; kind 3: cut points + 1; else 0.  Also
  // the missing code of the code forms.
  int GetTotalModalidades() const;
  // Kind 3 with cut points: cut points + 1; else 0.
  int GetTotalIntervals() const;

  // Position of the first value equal to the text; "?" not among the values
  // gives the number of values; any other text writes "Error in att NAME.
  // Value TEXT has not been refered in its domain." and ends the process.
  int GetPosition(const std::string& text) const;
  int GetPosition(std::string_view text) const;
  int GetPosition(const char* text) const { return GetPosition(std::string_view(text)); }

  // Text to stored number.  Kinds 0, 1: GetPosition.  Kind 2: "?" gives
  // kMissingReal, other texts must read as present reals (readPresentReal:
  // finite numbers written in decimal as a whole, other than kMissingReal),
  // else the domain message above, which for a text that reads as
  // kMissingReal goes on to say that it is the code of a missing value.
  // Kind 3: "?" gives the number of intervals, other texts are read as for
  // kind 2 and turned into their interval code once.
  float GetPureValue(const std::string& text) const;
  float GetPureValue(std::string_view text) const;
  float GetPureValue(const char* text) const { return GetPureValue(std::string_view(text)); }
  // Stored number to code: unchanged for kinds 0, 1, 2; the interval code
  // for kind 3 (the number of intervals for kMissingReal).
  float GetPureValue(float stored) const;
  // GetPureValue(float), but a missing value ends the process.
  float GetValue(float stored) const;
  bool isMissing(float stored) const;

  // The text of a code: "?" when missing; kind 2 "%0.4f", else "%d".
  std::string GetStringValue(float code) const;

  float GetLowerBound(float stored) const;
  float GetUpperBound(float stored) const;

  // The interval code of a real under the cut points (no missing test): the
  // number of cut points, in list order, before the first one greater than
  // the value (a NaN passes every cut point).  Found by bisection over a
  // copy of the cut points kept beside the list, which gives the same code
  // when the cut points are in ascending order (equal ones allowed, no
  // NaN); cut points in any other order are walked one by one.  The copy is
  // made by the operations that set the cut points; a list changed through
  // its own operations since is walked as well (a value written straight
  // into one of its nodes is not seen: go through SetIntervals).
  int intervalOf(float value) const;
  // The walk itself, whatever the order of the cut points.
  int intervalOfByWalk(float value) const;
  // The cut points as an array when intervalOf bisects them (ascending as
  // cutsAscending says, the list unchanged since it was set); null
  // otherwise.
  const std::vector<float>* ascendingCutPoints() const {
    if (cutPoints == nullptr || !cutsAscending_ || cutArrayOf_ != cutPoints ||
        cutArrayVersion_ != cutPoints->GetVersion())
      return nullptr;
    return &cutArray_;
  }

  // Writes the domain message for a text and ends the process.  For a
  // continuous (or discretised) attribute and a text that reads as
  // kMissingReal the message goes on with " It reads as the largest
  // single-precision real, which is the code of a missing value (a missing
  // value is written ?)."
  [[noreturn]] void refuseValue(std::string_view text) const;
  // The same for a value read from a data file: after the domain sentence
  // comes " File <file>, line <n>." and then the sentence on the missing
  // code, or, when the value list holds the text followed by a point (a
  // closing point written against the last value), the remark that the
  // closing point must stand apart.
  [[noreturn]] void refuseValue(std::string_view text, const std::string& file, int line) const;

  // The difference of two values, for T = int (value codes) and T = float
  // (stored reals), with the numerical method; with a missing value, 0, or,
  // when estimate is set, the estimate from the probabilities of the
  // attribute's values given the class (classA and classB: the class values
  // of the instances of a and of b).  The early build's differences are
  // other: see data/distance.h.
  template <class T>
  float getDistance(T a, T b, NumericalAttributeDistanceMethod method, bool estimate,
                    int classA, int classB, const ClassConditional* table) const;

  Description atributo;
  Container<float, list>* cutPoints = nullptr;  // owned; null unless kind 3

 private:
  void copyFrom(const Attribute& other);
  void freeLists();
  [[noreturn]] void noIntervals() const;
  // Takes the copy of the cut points for the bisection (none without cut
  // points).
  void noteCutPoints();

  std::vector<float> cutArray_;                        // the cut points, in list order
  const Container<float, list>* cutArrayOf_ = nullptr;  // the list copied
  unsigned long cutArrayVersion_ = 0;                  // its version then
  bool cutsAscending_ = false;                         // ascending (cutsAscending)
};

// "Att: NAME", then " not selected", or the kind and the cut points or the
// values.
std::ostream& operator<<(std::ostream& out, const Attribute& attribute);

// Attributes are equal when their names are; sets of attributes (schemas)
// index them by name.
template <>
struct SetKey<Attribute> {
  static constexpr bool indexed = true;
  static std::size_t hash(const Attribute& a) { return std::hash<std::string>()(a.name()); }
};

// "\n", then every attribute followed by "\n".
std::ostream& operator<<(std::ostream& out, const Set<Attribute, ListOfPointers>& attributes);

// A condition on one attribute: value v of the column satisfies it when
// minimum = maximum and v = minimum, or when minimum < v <= maximum.
class AttPattern {
 public:
  AttPattern(int position, float minimum, float maximum)
      : pos_(position), min_(minimum), max_(maximum) {}
  AttPattern(const AttPattern&) = default;
  AttPattern& operator=(const AttPattern&) = default;

  int GetPos() const { return pos_; }
  float GetMinValue() const { return min_; }
  float GetMaxValue() const { return max_; }

  // Whether a value satisfies the condition.
  bool holds(float v) const {
    if (min_ == max_) return v == min_;
    return v > min_ && v <= max_;
  }

  bool operator==(const AttPattern& other) const {
    return pos_ == other.pos_ && min_ == other.min_ && max_ == other.max_;
  }
  // Not available: write "Not implemented" and end the process.
  bool operator!=(const AttPattern& other) const;
  bool operator<(const AttPattern& other) const;
  bool operator>(const AttPattern& other) const;

  // "%d, %0.8f, %0.8f" of position, minimum and maximum.
  std::string print() const;

 private:
  int pos_;
  float min_;
  float max_;
};

// print() and "\n".
std::ostream& operator<<(std::ostream& out, const AttPattern& pattern);

// Equal conditions have equal positions.
template <>
struct SetKey<AttPattern> {
  static constexpr bool indexed = true;
  static std::size_t hash(const AttPattern& p) { return std::hash<int>()(p.GetPos()); }
};

// One neighbour: its class value, its row's position and its distance.
class KElement {
 public:
  KElement() = default;

  int GetClas() const { return clas_; }
  void SetClas(int c) { clas_ = c; }
  int getElementPos() const { return pos_; }
  void SetElementPos(int p) { pos_ = p; }
  float getDistance() const { return distance_; }
  void SetDistance(float d) { distance_ = d; }

  bool operator<(const KElement& other) const { return distance_ < other.distance_; }
  bool operator>(const KElement& other) const { return distance_ > other.distance_; }

 private:
  int clas_ = -1;
  int pos_ = -1;
  float distance_ = -1;
};

// "[Class: c, Element pos: p, distance: d] ".
std::ostream& operator<<(std::ostream& out, const KElement& element);

}  // namespace Ondrel

#endif
