// The ReliefF weights of attribute selection (code 367).
//
// For each sampled row p (in the order of a random permutation of the rows
// 0..m-1) the row's class value is cls, and for every class value y the
// nearest rows of class y are found among the other rows: the row distance
// of the discrete schema (plain sum of normalised differences, the class
// left out), k neighbours, more when distances tie at the k-th place.  Then,
// attribute by attribute, each neighbour e of class y moves the weight:
//   y = cls:  w -= d / (|N(y)| m)
//   y != cls: w += (P(y) d / (1 - P(cls))) / (|N(y)| m)
// with d the attribute difference of the row's and the neighbour's values
// (normalised; a missing value is estimated from the attribute's table given
// the class).  A class that holds every row (P(cls) = 1) has no other class
// to miss, and adds no miss term.
//
// The sample is not changed: the row p is left out of the search by reading
// around it, and the distances from p are computed once for all classes.
//
// The early build: P(y) is the share of the rows of class y, neighbours are
// exactly k (the earlier row first among equal distances) by the plain sum
// of absolute differences, a missing value differs by 0 from anything, and
// every term is divided by k m instead of |N(y)| m.
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "data/distance.h"
#include "experiments/selection.h"
#include "foundation/errors.h"
#include "foundation/variant.h"
#include "probability/class_conditional.h"
#include "probability/sampling.h"

namespace Ondrel {

namespace {

// The estimated differences of one attribute where a value is missing.  The
// estimate reads the attribute's values given the class: with one value
// missing it depends on the other value and on the class of the missing
// one's row, with both missing on the two classes.  Each is worked out by
// the attribute once and then read back.
class Estimates {
 public:
  Estimates(const Attribute* attribute, const ClassConditional* table, int values, int classes)
      : attribute_(attribute), table_(table), values_(values), classes_(classes) {}

  // The difference of codes a and b (one of them missing) of rows of
  // classes ca and cb.
  float get(int a, int b, int ca, int cb) {
    const bool missingA = a == values_;
    const bool missingB = b == values_;
    std::size_t at;
    if (missingA && missingB) {
      if (ca < 0 || ca >= classes_ || cb < 0 || cb >= classes_) return direct(a, b, ca, cb);
      at = static_cast<std::size_t>(2 * values_ * classes_ + ca * classes_ + cb);
    } else if (missingA) {
      if (b < 0 || b >= values_ || ca < 0 || ca >= classes_) return direct(a, b, ca, cb);
      at = static_cast<std::size_t>(b * classes_ + ca);
    } else {
      if (a < 0 || a >= values_ || cb < 0 || cb >= classes_) return direct(a, b, ca, cb);
      at = static_cast<std::size_t>(values_ * classes_ + a * classes_ + cb);
    }
    if (known_.empty()) {
      std::size_t cells = static_cast<std::size_t>(2 * values_ * classes_ + classes_ * classes_);
      known_.assign(cells, 0);
      value_.assign(cells, 0.0f);
    }
    if (!known_[at]) {
      value_[at] = direct(a, b, ca, cb);
      known_[at] = 1;
    }
    return value_[at];
  }

 private:
  float direct(int a, int b, int ca, int cb) const {
    return attribute_->getDistance<int>(a, b, normalizedAbsoluteDifference, true, ca, cb, table_);
  }

  const Attribute* attribute_;
  const ClassConditional* table_;
  int values_;
  int classes_;
  std::vector<char> known_;
  std::vector<float> value_;
};

// What the difference of two codes of one attribute needs.
struct Term {
  const Attribute* attribute;
  bool plain;        // categorical or ordinal: present codes differ by codeDifference
  bool categorical;  // present codes differ by 0 or 1; never the class
  distanceType kind;
  float range;     // of the normalised difference
  int missing;     // the missing code
};

}  // namespace

double* Selection::getAttributesQualityUsingReliefF(int m, int k, int classPosition,
                                                    CPT** tables) {
  // The early build weighs otherwise: the class prior is the class's share
  // of the rows (no tables are read, they may be null), neighbours are found
  // and values compared by the absolute difference with no estimate of a
  // missing value (its difference is 0), and every difference is divided by
  // k m whatever the number of neighbours found.
  const bool early = earlyBuild();
  try {
    MLSample<int>* view = getDiscreteSample();
    ListOfAttributes* schema = view->getListOfAttributes();
    const int n = schema->GetSize();
    const int rows = view->getSize();
    if (m <= 0 || m > rows) m = rows;

    std::unique_ptr<double[]> weights(new double[static_cast<std::size_t>(n)]());
    weights[static_cast<std::size_t>(classPosition)] = 1;
    const int classes = schema->getTotalModalidades(classPosition);

    std::vector<const int*> data;
    std::vector<int> classOf;
    data.reserve(static_cast<std::size_t>(rows));
    classOf.reserve(static_cast<std::size_t>(rows));
    for (auto* node = view->getSample()->GetFirst(); node != nullptr; node = node->next) {
      const Row<int>& row = *node->element;
      if (row.GetSize() != n) {
        std::cout << "\nerror 1 in ListOfAttributes::getDistance";
        stop();
      }
      data.push_back(row.data());
      classOf.push_back(row[classPosition]);
    }

    std::vector<Term> terms(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a) {
      const Attribute* attribute = schema->getAttribute(a);
      Term& t = terms[static_cast<std::size_t>(a)];
      t.attribute = attribute;
      t.kind = attribute->GetTipoDistancia();
      t.plain = t.kind == categorical || t.kind == ordinal;
      t.categorical = t.kind == categorical && a != classPosition;
      t.range = differenceRange(*attribute);
      t.missing = attribute->GetTotalModalidades();
    }

    // The attributes' values given the class, from their tables.
    std::vector<CPTClassConditional> given;
    std::vector<Estimates> estimates;
    given.reserve(static_cast<std::size_t>(n));
    estimates.reserve(static_cast<std::size_t>(n));
    for (int a = 0; a < n && !early; ++a) {
      const Term& t = terms[static_cast<std::size_t>(a)];
      given.emplace_back(tables[a]);
      estimates.emplace_back(t.attribute, &given.back(), t.missing, classes);
    }
    // The early build's class prior: the share of the rows of each class.
    std::vector<double> classShare(static_cast<std::size_t>(classes > 0 ? classes : 0), 0.0);
    if (early) {
      for (int y : classOf)
        if (y >= 0 && y < classes) classShare[static_cast<std::size_t>(y)] += 1;
      for (double& share : classShare) share /= rows;
    }
    auto priorOf = [&](int y) {
      return early ? classShare[static_cast<std::size_t>(y)]
                   : tables[classPosition]->getValue(y).convert();
    };

    // The codes of the categorical attributes, and for every row the
    // categorical attributes it lacks.
    std::vector<int> missingCode(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a) missingCode[static_cast<std::size_t>(a)] = terms[static_cast<std::size_t>(a)].missing;
    std::vector<std::vector<int>> gaps(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
      for (int a = 0; a < n; ++a)
        if (terms[static_cast<std::size_t>(a)].categorical &&
            data[static_cast<std::size_t>(r)][a] == missingCode[static_cast<std::size_t>(a)])
          gaps[static_cast<std::size_t>(r)].push_back(a);
    std::vector<unsigned char> fast(static_cast<std::size_t>(n), 0);
    std::vector<int> slow;

    Sampling order(m, false);
    const int* permutation = order.getPositionsTable();
    const DistanceMethodClass settings(
        physicalDistance, early ? absoluteDifference : normalizedAbsoluteDifference);
    std::vector<int> pattern(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    std::vector<const int*> others(static_cast<std::size_t>(rows > 0 ? rows - 1 : 0));
    std::vector<float> distances(others.size());
    std::unique_ptr<RowDistance<int>> distance;
    // Rows are counted without p: position q is row q before p, q + 1 after.
    auto rowAt = [](int p, int q) { return q < p ? q : q + 1; };

    for (int t = 0; t < m; ++t) {
      const int p = permutation[t];
      const int* instance = data[static_cast<std::size_t>(p)];
      const int cls = instance[classPosition];
      // The categorical attributes the instance holds go the quick way;
      // the other attributes but the class go one by one.
      slow.clear();
      for (int a = 0; a < n; ++a) {
        const Term& c = terms[static_cast<std::size_t>(a)];
        fast[static_cast<std::size_t>(a)] = c.categorical && instance[a] != c.missing;
        if (a != classPosition && !fast[static_cast<std::size_t>(a)]) slow.push_back(a);
      }
      int w = 0;
      for (int a = 0; a < n; ++a)
        if (a != classPosition) pattern[static_cast<std::size_t>(w++)] = instance[a];
      for (int q = 0; q + 1 < rows; ++q)
        others[static_cast<std::size_t>(q)] = data[static_cast<std::size_t>(rowAt(p, q))];

      if (distance) {
        distance->reset(pattern.data());
      } else {
        distance = std::make_unique<RowDistance<int>>(schema, settings, true, classPosition,
                                                      pattern.data(), n - 1, classPosition);
      }
      distance->distances(others.data(), static_cast<int>(others.size()), distances.data());
      std::vector<NeighbourList> nearest(static_cast<std::size_t>(classes > 0 ? classes : 0),
                                         NeighbourList(k));
      for (int q = 0; q + 1 < rows; ++q) {
        int y = classOf[static_cast<std::size_t>(rowAt(p, q))];
        if (y >= 0 && y < classes)
          nearest[static_cast<std::size_t>(y)].offer(y, q, distances[static_cast<std::size_t>(q)]);
      }

      double missShare = 0;  // 1 - P(cls), read when a miss term needs it
      bool missShareRead = false;
      for (int y = 0; y < classes; ++y) {
        std::unique_ptr<Container<KElement, ListOfPointers>> neighbours(
            nearest[static_cast<std::size_t>(y)].result());
        const int found = neighbours->GetSize();
        if (found == 0) continue;
        const double share =
            static_cast<double>(static_cast<long long>(early ? k : found) * m);
        const bool hit = y == cls;
        double prior = 0;
        if (!hit) {
          if (!missShareRead) {
            missShare = 1 - priorOf(cls);
            missShareRead = true;
          }
          if (missShare == 0) continue;
          prior = priorOf(y);
        }
        // The term of a difference d, as the formulas give it; a difference
        // of 0 adds nothing (a weight is never -0), one of 1 the same term
        // for every attribute.
        auto term = [&](float d) {
          return hit ? d / share : (prior * d / missShare) / share;
        };
        const double unit = term(1.0f);
        const double delta = hit ? -unit : unit;  // w - unit is w + (-unit)
        auto apply = [&](int a, float d) {
          if (d == 0) return;
          double& weight = weights[static_cast<std::size_t>(a)];
          const double change = d == 1.0f ? unit : term(d);
          weight = hit ? weight - change : weight + change;
        };
        for (auto* e = neighbours->GetFirst(); e != nullptr; e = e->next) {
          const int row = rowAt(p, e->element->getElementPos());
          const int* other = data[static_cast<std::size_t>(row)];
          const int otherClass = other[classPosition];
          // Categorical attributes present in both rows: a difference of 1
          // where the codes differ.  Adding 0 elsewhere leaves every weight as
          // it is (a weight is never -0), and keeps the loop free of branches.
          double* w = weights.get();
          const unsigned char* quick = fast.data();
          const int* missingOf = missingCode.data();
          for (int a = 0; a < n; ++a) {
            const int vb = other[a];
            const bool differs = (quick[a] != 0) & (vb != instance[a]) & (vb != missingOf[a]);
            w[a] += differs ? delta : 0.0;
          }
          // The early build: a missing value makes no difference, and the
          // others differ by the attribute's own absolute difference.
          if (early) {
            for (int a : slow)
              apply(a, terms[static_cast<std::size_t>(a)].attribute->getDistance<int>(
                           instance[a], other[a], absoluteDifference, true, cls, otherClass,
                           nullptr));
            continue;
          }
          // Those the neighbour lacks: estimated.
          for (int a : gaps[static_cast<std::size_t>(row)])
            if (fast[static_cast<std::size_t>(a)])
              apply(a, estimates[static_cast<std::size_t>(a)].get(instance[a], other[a], cls,
                                                                  otherClass));
          // The others: ordinal attributes and those the instance lacks.
          for (int a : slow) {
            const int va = instance[a];
            const int vb = other[a];
            const Term& c = terms[static_cast<std::size_t>(a)];
            float d;
            if (c.plain && va != c.missing && vb != c.missing) {
              d = codeDifference(c.kind, normalizedAbsoluteDifference, c.range,
                                 static_cast<float>(va), static_cast<float>(vb));
            } else if (c.plain) {
              d = estimates[static_cast<std::size_t>(a)].get(va, vb, cls, otherClass);
            } else {
              d = c.attribute->getDistance<int>(va, vb, normalizedAbsoluteDifference, true, cls,
                                                otherClass, &given[static_cast<std::size_t>(a)]);
            }
            apply(a, d);
          }
        }
      }
    }
    return weights.release();
  } catch (NonProb& e) {
    NonProb copy = e;
    copy.PrintMessage(" Selection::getAttributesQualityUsingReliefF");
  } catch (ZeroValue& e) {
    ZeroValue copy = e;
    copy.PrintMessage("MLSample<T>::getAttributesQualityUsingReliefF");
  }
}

}  // namespace Ondrel
