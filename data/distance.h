// Distances between values of one attribute and between rows.
//
// The difference of two values of an attribute is a member of Attribute
// (Attribute::getDistance<T>, defined in distance.cpp); the distance between
// two rows is a member of the schema (ListOfAttributes::getDistance<T>).
// DistanceMethodClass chooses how the differences are computed and how the
// row distance combines them.
//
// Difference of two present values a and b (codes or stored reals):
//   categorical attribute    0 when a = b, else 1, whatever the method;
//   absolute difference      |a - b|;
//   normalised difference    |a - b| / range, the range being 1 except for
//                            ordinal attributes, where it is the code of the
//                            last value name minus that of the first;
//   square difference        (a - b)^2, the difference a single-precision
//                            real.
// With a missing value the difference is 0, unless estimation is asked for:
// then it is estimated from the probabilities of the attribute's values given
// the class (ClassConditional), which the caller hands in.
//
// Row distance: the sum, in attribute order and in single precision, of the
// differences of the selected attributes whose two values are present; its
// square root for distance method 0.
//
// The early build: the difference of two values is 0 when either is missing
// (never estimated); for ordinal, continuous and discretised attributes it
// is the absolute difference whatever the method; for categorical ones the
// method is the early build's attribute distance method (earlyDistanceMethod):
// absoluteDifference gives 0 or 1, normalizedAbsoluteDifference ends the
// process with "Attribute::getDistance Not implemented yet:", any other 0.
// The row distance is the plain sum, never its square root.
#ifndef ONDREL_DATA_DISTANCE_H
#define ONDREL_DATA_DISTANCE_H

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "data/attribute.h"
#include "foundation/variant.h"

namespace Ondrel {

class ListOfAttributes;

// How the row distance combines the attribute differences.
enum DistanceMethod : int {
  constantDistance = 0,  // "Constant": square root of the sum
  physicalDistance = 1   // "PhysicalDistance": the plain sum
};

// How the difference of two values of a numeric attribute is computed.
enum NumericalAttributeDistanceMethod : int {
  absoluteDifference = 0,
  normalizedAbsoluteDifference = 1,
  squareDifference = 2
};

// The probabilities of an attribute's values given the class, P(v | c),
// from which the difference of two values estimates a missing one.  The
// difference reads them only where a value is missing and estimation is
// asked for; whoever holds the attribute's table given the class provides
// them.
class ClassConditional {
 public:
  // Whether there are probabilities to read: an estimate without them ends
  // the process with the null-value message of the difference.
  virtual bool available() const = 0;
  // The number of values v, when available.
  virtual int values() const = 0;
  // P(value | clas), when available.  Errors of the source reach the
  // caller as they are thrown.
  virtual double probability(int value, int clas) const = 0;

 protected:
  ClassConditional() = default;
  ClassConditional(const ClassConditional&) = default;
  ClassConditional& operator=(const ClassConditional&) = default;
  ~ClassConditional() = default;
};

// The distance settings, passed by value.
class DistanceMethodClass {
 public:
  // Plain sum of square differences.
  DistanceMethodClass() = default;
  DistanceMethodClass(DistanceMethod distance, NumericalAttributeDistanceMethod numerical)
      : distanceMethod(distance), numericalMethod(numerical) {}

  DistanceMethod distanceMethod = physicalDistance;
  NumericalAttributeDistanceMethod numericalMethod = squareDifference;
};

// "\nNumercal attributes distance method:\t\t" and the numerical method's
// name, "\nDistance method:\t\t" and the distance method's name, then the
// remarks on Hamming, Manhattan and Euclidean distances that apply.
std::ostream& operator<<(std::ostream& out, const DistanceMethodClass& settings);

// The early build's attribute distance method given as a number (the
// second parameter of its nearest-neighbour classifier): 0 is
// absoluteDifference, 1 normalizedAbsoluteDifference, any other
// squareDifference, which the early build's differences read as "categorical
// values differ by nothing".
NumericalAttributeDistanceMethod earlyDistanceMethod(int method);

// The difference of two present codes of an attribute (no missing test).
// An ordinal attribute with a single value name has range 0; its codes
// differ by nothing, and the difference is 0.
float codeDifference(distanceType kind, NumericalAttributeDistanceMethod method, float range,
                     float a, float b);

// The range of the normalised difference for an attribute: 1 except for
// ordinal attributes (code of the last value name minus code of the first).
float differenceRange(const Attribute& attribute);

// The distances from one fixed row b to many rows a under a schema, each
// the row distance of the schema between a (first) and b (second).
//
// b holds `length` values.  Value i of b is compared under attribute i, or
// i + 1 from the class position on when the rows lack the class value
// (rowsLackClass).  The values of a are read at the same positions, or, for
// rows that still hold their class value at position `hole`, at i + 1 from
// the hole on (hole < 0: none): the distance is then that of a copy of the
// row without its class value, computed without making the copy.
//
// The attributes are read when the object is built or reset; the schema must
// not change while it is used.  The results, and the messages of the
// attribute operations reached on the way, are those of the schema's row
// distance.  Lengths are the caller's to check.
template <class T>
class RowDistance {
 public:
  RowDistance(ListOfAttributes* schema, DistanceMethodClass settings, bool rowsLackClass,
              int classPosition, const T* b, int length, int hole);
  // Starts over from another row b of the same length, with the same
  // schema, settings and layout, reusing the storage.
  void reset(const T* b);

  // The distance from the row a.
  float operator()(const T* a) const;
  // The distances from n rows, as n calls of operator() in row order.
  void distances(const T* const* rows, int n, float* out) const;

 private:
  enum Op : std::uint8_t { opCat, opAbs, opNorm, opSquare, opDiscAbs, opDiscSquare, opGeneral };
  struct Term {
    int column;        // position of the value in a
    Op op;
    float missing;     // a's values from here up need the attribute's own tests
    float b;           // b's code
    float bValue;      // b's value as held
    float range;       // opNorm
    int cuts;          // opDisc*: first cut point in cuts_
    int cutCount;      // opDisc*: number of cut points
    bool ascending;    // opDisc*: the cut points ascend (interval() bisects them)
    const Attribute* attribute;
  };

  // The interval code of a stored real under a term's cut points.
  float interval(const Term& t, float v) const {
    return static_cast<float>(intervalIn(cuts_.data() + t.cuts, t.cutCount, t.ascending, v));
  }
  // The difference a term adds for a value of a that is below its missing
  // code.
  float fast(const Term& t, float a) const;
  // A term evaluated through the attribute's own operations.
  float general(const Term& t, float a) const;
  float finish(float sum) const;
  // kBlock rows at once, in lanes; false when some value needs the
  // attribute's own tests (the rows are then evaluated one by one).
  static constexpr int kBlock = 8;
  bool block(const T* const* rows, float* out) const;

  std::vector<Term> terms_;
  std::vector<float> cuts_;
  NumericalAttributeDistanceMethod method_;
  bool root_;
  // Some term always needs the attribute's tests, or has cut points out of
  // order: no rows in lanes.
  bool sequential_ = false;
  ListOfAttributes* schema_;
  bool rowsLackClass_;
  int classPosition_;
  int length_;
  int hole_;
};

extern template class RowDistance<int>;
extern template class RowDistance<float>;

// The nearest neighbours found so far, ordered by distance: the list the
// nearest-pattern search keeps.  A neighbour goes before the first one
// strictly farther away, so equal distances keep the order of their offers.
// The list holds the k nearest neighbours and every one tied with the k-th
// distance, never one farther away.  The early build keeps exactly k: the
// list is cut back to k whenever it is longer.
class NeighbourList {
 public:
  explicit NeighbourList(int k)
      : k_(static_cast<std::size_t>(k < 1 ? 1 : k)), exact_(earlyBuild()) {}

  void offer(int clas, int position, float distance);
  // The distance beyond which an offer is refused at once: that of the k-th
  // neighbour once there are k.  Not a number while every offer is taken
  // in (fewer than k, or a distance that is not a number seen).
  float bound() const {
    return !unordered_ && list_.size() >= k_ ? list_[k_ - 1].getDistance()
                                             : std::numeric_limits<float>::quiet_NaN();
  }
  // The neighbours in order, as a new owning list (separator NUL) that the
  // caller frees.
  Container<KElement, ListOfPointers>* result() const;

 private:
  std::size_t k_;
  bool exact_;  // cut to k even through ties
  std::vector<KElement> list_;
  bool unordered_ = false;  // some distance is not a number
};

}  // namespace Ondrel

#endif
