/*
 * Measures distances between rows of attribute values. Attribute::getDistance gives one
 * attribute's difference, with optional estimation of missing values from class-conditional
 * probabilities. RowDistance compiles a fixed row b into one term per selected attribute, with the
 * per-term cut points in one shared array, and then sums the terms against other rows, either one
 * row at a time or eight rows at a time in vector lanes. NeighbourList keeps the k nearest rows
 * offered. ListOfAttributes::getDistance checks two rows against the schema and runs a RowDistance
 * built from the second row over the first.
 */
#include "data/distance.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "data/schema.h"
#include "foundation/errors.h"
#include "foundation/variant.h"

namespace Ondrel {

// --- settings ------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const DistanceMethodClass& settings) {
  out << "\nNumercal attributes distance method:\t\t";
  switch (settings.numericalMethod) {
    case absoluteDifference:
      out << "Absolute difference";
      break;
    case normalizedAbsoluteDifference:
      out << "Normalized absolute difference";
      break;
    case squareDifference:
      out << "Square Difference";
      break;
  }
  out << "\nDistance method:\t\t";
  switch (settings.distanceMethod) {
    case constantDistance:
      out << "Constant";
      break;
    case physicalDistance:
      out << "PhysicalDistance";
      break;
  }
  // The closing line names the familiar distance these settings give: constant distance takes the
  // square root of the summed differences (RowDistance::finish), so with square differences it is
  // Euclidean, while physical distance sums them unrooted.
  if (settings.distanceMethod == physicalDistance) {
    out << "\nit will be the Hamming distances if all attributes are categorical";
    if (settings.numericalMethod == absoluteDifference)
      out << "\nit will be the Manhattan distances if all attributes are numerical";
  } else if (settings.distanceMethod == constantDistance &&
             settings.numericalMethod == squareDifference) {
    out << "\nit will be the Euclidean distances if all attributes are numerical";
  }
  return out;
}

// --- attribute differences -----------------------------------------------------------

float codeDifference(distanceType kind, NumericalAttributeDistanceMethod method, float range,
                     float a, float b) {
  // Categorical values differ by 0 or 1 whatever the method; the method matters only for the other
  // kinds.
  if (kind == categorical) return a == b ? 0.0f : 1.0f;
  switch (method) {
    case absoluteDifference:
      return std::fabs(a - b);
    case normalizedAbsoluteDifference:
      // A single value name leaves nothing to differ by.
      if (range == 0.0f) return 0.0f;
      // For example, range 4 with a = 1 and b = 3 gives 2 / 4 = 0.5.
      return std::fabs(a - b) / range;
    case squareDifference: {
      float d = a - b;
      return d * d;
    }
  }
  return 0.0f;
}

float differenceRange(const Attribute& attribute) {
  // Non-ordinal attributes get range 1, so normalising leaves their difference as it is; an
  // ordinal one spans from the pure value of its first value name to that of its last, so pure
  // values 0 and 4 give range 4.
  if (attribute.GetTipoDistancia() != ordinal) return 1.0f;
  Container<std::string, list>* values = attribute.GetModalidades();
  if (values == nullptr || values->GetSize() == 0) return 0.0f;
  return attribute.GetPureValue(values->GetLastElement()) -
         attribute.GetPureValue(values->GetFirstElement());
}

NumericalAttributeDistanceMethod earlyDistanceMethod(int method) {
  // Codes 0 and 1 are the first two methods; every other code means square difference.
  if (method == 0) return absoluteDifference;
  if (method == 1) return normalizedAbsoluteDifference;
  return squareDifference;
}

template <class T>
float Attribute::getDistance(T a, T b, NumericalAttributeDistanceMethod method, bool estimate,
                             int classA, int classB, const ClassConditional* table) const {
  const float fa = static_cast<float>(a);
  const float fb = static_cast<float>(b);
  const bool missingA = isMissing(fa);
  const bool missingB = isMissing(fb);
  // The early build ignores the estimate flag and the class table entirely.
  if (earlyBuild()) {
    // No estimation of missing values; numeric values differ by their
    // absolute difference, categorical ones as the method says.
    if (missingA || missingB) return 0.0f;
    if (atributo.kind != categorical) return std::fabs(fa - fb);
    switch (method) {
      case absoluteDifference:
        return fa == fb ? 0.0f : 1.0f;
      case normalizedAbsoluteDifference:
        std::cout << "Attribute::getDistance Not implemented yet:";
        end();
      // Under square difference (and any other method) early categorical values never differ.
      default:
        return 0.0f;
    }
  }
  // Two present values differ as codeDifference says, and only the normalised method needs the
  // ordinal range.
  if (!missingA && !missingB) {
    float range = (method == normalizedAbsoluteDifference) ? differenceRange(*this) : 1.0f;
    return codeDifference(atributo.kind, method, range, fa, fb);
  }
  // Without estimation a missing value on either side adds nothing, and this is the rule
  // RowDistance relies on when it drops or skips missing values.
  if (!estimate) return 0.0f;
  if (table == nullptr || !table->available())
    NullValue().PrintMessage(" Atttribute::getDistance");
  try {
    const int values = table->values();
    auto p = [table](int v, int c) { return table->probability(v, c); };
    // Both missing: one minus the chance that the two classes draw the same value; for example,
    // with both distributions 0.5, 0.3, 0.2 the sum is 0.25 + 0.09 + 0.04 = 0.38, giving 0.62.
    if (missingA && missingB) {
      float sum = 0;
      for (int v = 0; v < values; ++v) sum += p(v, classA) * p(v, classB);
      return 1 - sum;
    }
    // One missing: one minus the probability of the present value's code under the class of the
    // row whose value is missing.
    if (missingA) return static_cast<float>(1 - p(truncateCode(GetPureValue(fb)), classA));
    return static_cast<float>(1 - p(truncateCode(GetPureValue(fa)), classB));
  } catch (NonProb& e) {
    e.PrintMessage(" Atttribute::getDistance");
  }
}

template float Attribute::getDistance<int>(int, int, NumericalAttributeDistanceMethod, bool, int,
                                           int, const ClassConditional*) const;
template float Attribute::getDistance<float>(float, float, NumericalAttributeDistanceMethod, bool,
                                             int, int, const ClassConditional*) const;

// --- row distances -------------------------------------------------------------------

template <class T>
RowDistance<T>::RowDistance(ListOfAttributes* schema, DistanceMethodClass settings,
                            bool rowsLackClass, int classPosition, const T* b, int length,
                            int hole)
    : method_(settings.numericalMethod),
      root_(settings.distanceMethod == constantDistance && !earlyBuild()),
      schema_(schema),
      rowsLackClass_(rowsLackClass),
      classPosition_(classPosition),
      length_(length),
      hole_(hole) {
  // Constant distance outside the early build takes the square root of the sum; the terms for b
  // are built here, so the object can be applied straight away.
  reset(b);
}

template <class T>
void RowDistance<T>::reset(const T* b) {
  // Clears every term and cut point, so reset can rebuild the distance for another row b under the
  // same schema and settings.
  terms_.clear();
  cuts_.clear();
  sequential_ = false;
  const bool rowsLackClass = rowsLackClass_;
  const int classPosition = classPosition_;
  const int length = length_;
  const int hole = hole_;
  // The early build's differences (Attribute::getDistance): the absolute
  // difference of numeric values whatever the method, and a categorical
  // difference only under the method absoluteDifference.
  const bool early = earlyBuild();
  const NumericalAttributeDistanceMethod numeric = early ? absoluteDifference : method_;
  auto* n = schema_->GetFirst();
  for (int i = 0; i < length && n != nullptr; ++i, n = n->next) {
    // When rows lack the class, value i from the class position on belongs to the schema attribute
    // one further along, so the walk skips the class attribute's node.
    if (rowsLackClass && i == classPosition) {
      n = n->next;  // the class attribute has no value here
      if (n == nullptr) break;
    }
    const Attribute* att = n->element;
    // Unselected attributes contribute no term, and rows are read only at the columns of terms.
    if (!att->isSelected()) continue;
    Term t;
    // Rows measured against b have an extra column at hole: with hole 2, b[2] is compared with
    // a[3].
    t.column = (hole >= 0 && i >= hole) ? i + 1 : i;
    t.op = opGeneral;
    t.missing = kMissingReal;
    t.bValue = static_cast<float>(b[i]);
    t.b = t.bValue;
    t.range = 1.0f;
    t.cuts = 0;
    t.cutCount = 0;
    t.ascending = true;
    t.attribute = att;
    const float v = t.bValue;
    const distanceType kind = att->GetTipoDistancia();
    bool drop = false;  // the term never adds anything
    switch (kind) {
      case categorical:
      case ordinal:
      case continuous: {
        // Categorical and ordinal codes run from 0 to the number of value names minus one, so that
        // number marks a missing code; continuous values use the missing real.
        t.missing = kind == continuous ? kMissingReal
                                       : static_cast<float>(att->GetTotalModalidades());
        // A missing b makes every difference 0, so the term can never add anything and is dropped.
        if (v == t.missing) {
          drop = true;  // b is missing
          break;
        }
        // A b above the missing code, or NaN, fails both tests and leaves the term general.
        if (!(v < t.missing)) break;  // b needs the attribute's own tests
        if (kind == categorical) {
          // Outside the early build categorical values differ by 0 or 1; early, only
          // absoluteDifference does, other methods give nothing, and the normalised one is left to
          // the attribute.
          if (!early || method_ == absoluteDifference) {
            t.op = opCat;
          } else if (method_ != normalizedAbsoluteDifference) {
            drop = true;  // categorical values differ by nothing
          }  // else the attribute's own difference, which is not implemented
          break;
        }
        switch (numeric) {
          case absoluteDifference:
            t.op = opAbs;
            break;
          case normalizedAbsoluteDifference:
            // A range of 0 gives no difference (codeDifference), and a range of 1 divides by
            // nothing, so both have cheaper forms.
            t.range = differenceRange(*att);
            if (t.range == 0.0f) {
              drop = true;
            } else {
              t.op = t.range == 1.0f ? opAbs : opNorm;  // x / 1 is x
            }
            break;
          case squareDifference:
            t.op = opSquare;
            break;
          default:
            drop = true;
        }
        break;
      }
      case discretized: {
        // Without cut points the term stays general, so the attribute's own code handles that
        // case.
        if (att->GetIntervals() == nullptr) break;  // the attribute reports it
        if (v == kMissingReal) {
          drop = true;
          break;
        }
        // Each term's cut points are copied into the shared array and addressed by their offset
        // and count; b is stored as its interval code.
        t.cuts = static_cast<int>(cuts_.size());
        for (auto* c = att->GetIntervals()->GetFirst(); c != nullptr; c = c->next)
          cuts_.push_back(c->element);
        t.cutCount = static_cast<int>(cuts_.size()) - t.cuts;
        t.ascending = cutsAscending(cuts_.data() + t.cuts, t.cutCount);
        t.b = interval(t, v);
        // Unordered cut points cannot be counted lane by lane, so such a term forces row-by-row
        // distances.
        if (!t.ascending) sequential_ = true;
        switch (numeric) {
          case absoluteDifference:
          // The normalised method gives discretised attributes range 1, the same as absolute
          // difference.
          case normalizedAbsoluteDifference:  // range 1
            t.op = opDiscAbs;
            break;
          case squareDifference:
            t.op = opDiscSquare;
            break;
          default:
            drop = true;
        }
        break;
      }
    }
    if (drop) continue;
    // A general term cannot be done in vector lanes, so its presence makes distances() work one
    // row at a time.
    if (t.op == opGeneral) sequential_ = true;
    terms_.push_back(t);
  }
}

template <class T>
float RowDistance<T>::fast(const Term& t, float a) const {
  // Computes the precompiled difference of a present value against b's stored value or code;
  // general terms fall through to the attribute.
  switch (t.op) {
    case opCat:
      return a == t.b ? 0.0f : 1.0f;
    case opAbs:
      return std::fabs(a - t.b);
    case opNorm:
      return std::fabs(a - t.b) / t.range;
    case opSquare: {
      float d = a - t.b;
      return d * d;
    }
    case opDiscAbs:
      return std::fabs(interval(t, a) - t.b);
    case opDiscSquare: {
      float d = interval(t, a) - t.b;
      return d * d;
    }
    case opGeneral:
      break;
  }
  return general(t, a);
}

template <class T>
float RowDistance<T>::general(const Term& t, float a) const {
  const Attribute* att = t.attribute;
  // Either side missing adds nothing; otherwise both values go through the attribute's own coding
  // and difference, without estimation.
  if (att->isMissing(a) || att->isMissing(t.bValue)) return 0.0f;
  float ca = att->GetValue(a);
  float cb = att->GetValue(t.bValue);
  return att->getDistance<float>(ca, cb, method_, false, -1, -1, nullptr);
}

template <class T>
float RowDistance<T>::finish(float sum) const {
  // Constant distance is the root of the sum, while physical distance is the sum itself.
  return root_ ? std::sqrt(sum) : sum;
}

template <class T>
float RowDistance<T>::operator()(const T* a) const {
  float sum = 0.0f;
  for (const Term& t : terms_) {
    const float v = static_cast<float>(a[t.column]);
    // Values below the missing code use the fast form; a general term, or a value above the code
    // or NaN, goes through general(); the missing code itself adds nothing.
    if (t.op != opGeneral && v < t.missing) {
      sum += fast(t, v);
    } else if (t.op == opGeneral || v != t.missing) {
      sum += general(t, v);
    }
  }
  return finish(sum);
}

namespace {

// Four lanes of single-precision reals and their comparison masks.  Each
// lane is computed with the same IEEE operations as the one-row code, so
// the sums are bit for bit the same.
typedef float Lanes __attribute__((vector_size(16)));
typedef int Masks __attribute__((vector_size(16)));

inline Lanes splat(float x) { return Lanes{x, x, x, x}; }
// keep zeroes the lanes whose mask is 0, and absolute clears the sign bit, which gives fabs for
// each lane.
inline Lanes keep(Lanes x, Masks m) { return reinterpret_cast<Lanes>(reinterpret_cast<Masks>(x) & m); }
inline Lanes absolute(Lanes x) {
  return reinterpret_cast<Lanes>(reinterpret_cast<Masks>(x) & Masks{0x7fffffff, 0x7fffffff,
                                                                    0x7fffffff, 0x7fffffff});
}
// Comparison masks hold -1 for true and 0 for false in each lane.
inline bool all(Masks m) { return (m[0] & m[1] & m[2] & m[3]) == -1; }

template <class T>
inline Lanes load(const T* const* rows, int column) {
  return Lanes{static_cast<float>(rows[0][column]), static_cast<float>(rows[1][column]),
               static_cast<float>(rows[2][column]), static_cast<float>(rows[3][column])};
}

}  // namespace

template <class T>
bool RowDistance<T>::block(const T* const* rows, float* out) const {
  // Measures eight rows, two lanes of four, adding the terms in the same order as operator(); it
  // returns false, leaving out unwritten, when any lane holds a value needing the attribute's own
  // tests.
  const Lanes one = splat(1.0f);
  Lanes s0 = splat(0.0f);
  Lanes s1 = splat(0.0f);
  Masks usual = Masks{-1, -1, -1, -1};
  for (const Term& t : terms_) {
    const Lanes a0 = load(rows, t.column);
    const Lanes a1 = load(rows + 4, t.column);
    const Lanes m = splat(t.missing);
    const Lanes b = splat(t.b);
    // Present below the missing code; the missing code itself adds nothing;
    // anything else needs the attribute's own tests, and the block is given
    // up at the end.
    const Masks p0 = a0 < m;
    const Masks p1 = a1 < m;
    usual &= (p0 | (a0 == m)) & (p1 | (a1 == m));
    Lanes d0, d1;
    switch (t.op) {
      case opCat:
        // The mask of a != b is -1 exactly where the categories differ, so keep turns it into 1.
        d0 = keep(one, a0 != b);
        d1 = keep(one, a1 != b);
        break;
      case opAbs:
        d0 = absolute(a0 - b);
        d1 = absolute(a1 - b);
        break;
      case opNorm:
        d0 = absolute(a0 - b) / splat(t.range);
        d1 = absolute(a1 - b) / splat(t.range);
        break;
      case opSquare:
        d0 = (a0 - b) * (a0 - b);
        d1 = (a1 - b) * (a1 - b);
        break;
      case opDiscAbs:
      case opDiscSquare: {
        // Interval codes: the number of cut points not above the value
        // (the cut points are ascending).
        Lanes c0 = splat(0.0f);
        Lanes c1 = splat(0.0f);
        const float* cut = cuts_.data() + t.cuts;
        for (int k = 0; k < t.cutCount; ++k) {
          const Lanes c = splat(cut[k]);
          // A lane gains 1 for each cut point not above its value; with cut points 1.5 and 3.0, a
          // value of 2 gets code 1 and a value of 3.0 gets code 2.
          c0 += keep(one, ~(c > a0));
          c1 += keep(one, ~(c > a1));
        }
        d0 = c0 - b;
        d1 = c1 - b;
        if (t.op == opDiscAbs) {
          d0 = absolute(d0);
          d1 = absolute(d1);
        } else {
          d0 = d0 * d0;
          d1 = d1 * d1;
        }
        break;
      }
      // General terms never reach this point, because they set sequential_ and stop the blocks.
      default:
        return false;
    }
    // Lanes holding the missing code compute garbage differences, which the presence mask drops.
    s0 += keep(d0, p0);
    s1 += keep(d1, p1);
  }
  if (!all(usual)) return false;
  for (int r = 0; r < 4; ++r) {
    out[r] = finish(s0[r]);
    out[r + 4] = finish(s1[r]);
  }
  return true;
}

template <class T>
void RowDistance<T>::distances(const T* const* rows, int n, float* out) const {
  // Full blocks are tried first when every term allows it; a failed block is redone row by row,
  // and the leftover rows are always done one at a time.
  int i = 0;
  if (!sequential_) {
    for (; i + kBlock <= n; i += kBlock) {
      if (block(rows + i, out + i)) continue;
      for (int r = i; r < i + kBlock; ++r) out[r] = (*this)(rows[r]);
    }
  }
  for (; i < n; ++i) out[i] = (*this)(rows[i]);
}

template class RowDistance<int>;
template class RowDistance<float>;

// --- neighbour lists -------------------------------------------------------------------

void NeighbourList::offer(int clas, int position, float distance) {
  // A row farther than the k-th neighbour is never kept: the k-th distance
  // only comes nearer as rows are offered.
  if (!unordered_ && list_.size() >= k_ && distance > list_[k_ - 1].getDistance()) return;
  KElement e;
  e.SetClas(clas);
  e.SetElementPos(position);
  e.SetDistance(distance);
  std::size_t at = 0;
  // Once a NaN distance is offered, the list stays unordered: no early rejection and no binary
  // search from then on.
  if (std::isnan(distance)) unordered_ = true;
  if (unordered_) {
    // A distance that is not a number compares with nothing: walk.
    while (at < list_.size() && !(list_[at].getDistance() > distance)) ++at;
  } else {
    // The insertion point comes after equal distances, so among ties the row offered first stays
    // ahead.
    at = static_cast<std::size_t>(
        std::upper_bound(list_.begin(), list_.end(), distance,
                         [](float d, const KElement& x) { return d < x.getDistance(); }) -
        list_.begin());
  }
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(at), e);
  if (list_.size() <= k_) return;
  // An exact list keeps just k rows, and ties at the k-th place are cut in offer order.
  if (exact_) {
    list_.resize(k_);
    return;
  }
  // Past the k-th place only the neighbours tied with it stay.
  const float kth = list_[k_ - 1].getDistance();
  // For example, k = 2 and distances 1, 2, 2, 3 keep 1, 2, 2.
  list_.erase(std::remove_if(list_.begin() + static_cast<std::ptrdiff_t>(k_), list_.end(),
                             [kth](const KElement& x) { return x.getDistance() > kth; }),
              list_.end());
}

Container<KElement, ListOfPointers>* NeighbourList::result() const {
  // Builds a new container of the neighbours in the list's order.
  auto* neighbours = new Container<KElement, ListOfPointers>('\0');
  for (const KElement& e : list_) {
    KElement copy = e;
    neighbours->insertElement(&copy);
  }
  return neighbours;
}

// --- the schema's row distance ---------------------------------------------------------

template <class T>
float ListOfAttributes::getDistance(const Row<T>* a, const Row<T>* b, bool rowsLackClass,
                                    DistanceMethodClass settings, int classPosition) {
  if (a == nullptr || b == nullptr) NullValue().PrintMessage(" ListOfAttributes::getDistance");
  // The schema must have one attribute per row value, plus the class when rows lack it, and the
  // two rows must be the same length.
  if (GetSize() != a->GetSize() + (rowsLackClass ? 1 : 0)) {
    std::cout << "\nerror 1 in ListOfAttributes::getDistance";
    stop();
  }
  if (a->GetSize() != b->GetSize()) {
    std::cout << "\nerror 2 in ListOfAttributes::getDistance"
              << "\npattern " << *a << " \nversus pattern\n"
              << *b;
    stop();
  }
  // Row b is compiled with no hole, so both rows are read at the same columns.
  RowDistance<T> distance(this, settings, rowsLackClass, classPosition, b->data(), b->GetSize(),
                          -1);
  return distance(a->data());
}

template <class T>
float ListOfAttributes::getDistance(Container<T, list>* a, Container<T, list>* b,
                                    bool rowsLackClass, DistanceMethodClass settings,
                                    int classPosition) {
  if (a == nullptr || b == nullptr) NullValue().PrintMessage(" ListOfAttributes::getDistance");
  // Container rows are wrapped as Rows and measured by the overload above.
  Row<T> rowA(*a);
  Row<T> rowB(*b);
  return getDistance(&rowA, &rowB, rowsLackClass, settings, classPosition);
}

template float ListOfAttributes::getDistance<int>(const Row<int>*, const Row<int>*, bool,
                                                  DistanceMethodClass, int);
template float ListOfAttributes::getDistance<float>(const Row<float>*, const Row<float>*, bool,
                                                    DistanceMethodClass, int);
template float ListOfAttributes::getDistance<int>(Container<int, list>*, Container<int, list>*,
                                                  bool, DistanceMethodClass, int);
template float ListOfAttributes::getDistance<float>(Container<float, list>*,
                                                    Container<float, list>*, bool,
                                                    DistanceMethodClass, int);

}  // namespace Ondrel
