// Potential lists: potentials kept as a list of factors.
//
// A PotentialList is an owning list of VarsTable<double> potentials whose
// product is the potential it stands for.  Lists are multiplied and divided
// by merging every factor of one into the first factor of the other that
// covers its variables (holds every one of them), their factors are merged
// the same way (simplify), and variables are summed out one shared variable
// at a time, so that no operation builds one table over all the variables
// of a list.
//
// SampleOfSets<Integer> holds the variable sets of the factors of a list,
// one set per factor in list order, and answers the searches for covering
// factors.
//
// Every list an operation returns is new and owned by the caller; the list
// it was made from is left unchanged, except by extractSubPotential and
// removeInconsistenciesWithEvidence.  A factor without a variable list,
// met where its variables are needed, ends the process with "Error in
// VarsTable:product" (the marginal of marginalizeIncluded with the variable
// table's own marginalisation error).  The errors of the table operations
// reach the caller unchanged.
#ifndef ONDREL_PROBABILITY_POTENTIAL_H
#define ONDREL_PROBABILITY_POTENTIAL_H

#include "foundation/container.h"
#include "foundation/errors.h"
#include "foundation/pointers.h"
#include "foundation/set.h"
#include "probability/varstable.h"

namespace Ondrel {

// --- SampleOfSets -------------------------------------------------------------

template <class T>
class SampleOfSets : public Container<Set<T, ListOfPointers>, ListOfPointers> {
 public:
  using SetType = Set<T, ListOfPointers>;
  using node = typename list<SetType*>::node;

  SampleOfSets() : Container<SetType, ListOfPointers>(',') {}
  ~SampleOfSets() override {}

  // The position of the first set, in list order, that holds every element
  // of s; -1 when none does, when s is null or empty, or when the list is
  // empty.
  int getOptimalBlanket(SetType* s) {
    if (s == nullptr || s->GetSize() == 0) return -1;
    int i = 0;
    for (node* n = this->first; n != nullptr; n = n->next, ++i)
      if (n->element->includes(s)) return i;
    return -1;
  }

  // A new ascending position list of every set that holds every element of
  // s (empty when none does); null when s is null or empty or the list is
  // empty.
  intList* getBlankets(SetType* s) {
    if (s == nullptr || s->GetSize() == 0 || this->GetSize() == 0) return nullptr;
    auto* positions = new intList(',');
    int i = 0;
    for (node* n = this->first; n != nullptr; n = n->next, ++i)
      if (n->element->includes(s)) positions->insertElement(i);
    return positions;
  }

  // A new set of the elements held by at least two sets: for every pair of
  // positions i < j, the common elements of set i and set j (in the order
  // of the larger one, of set j on equal sizes), each element once.
  SetType* getUnionOfIntersections() {
    auto* result = new SetType();
    for (node* a = this->first; a != nullptr; a = a->next) {
      for (node* b = a->next; b != nullptr; b = b->next) {
        SetType* common = a->element->getCommonNodes(b->element);
        for (auto* c = common->GetFirst(); c != nullptr; c = c->next)
          result->insertElement(c->element);
        zap(common);
      }
    }
    return result;
  }
};

// --- PotentialList ------------------------------------------------------------

class PotentialList : public Container<VarsTable<double>, ListOfPointers> {
 public:
  using Potential = VarsTable<double>;
  using Base = Container<Potential, ListOfPointers>;

  PotentialList() : Base(',') {}
  // Copies of every potential of the source.
  explicit PotentialList(Base& source) : Base(source, nullptr, nullptr) {}
  PotentialList(PotentialList& source) : Base(source, nullptr, nullptr) {}
  ~PotentialList() override {}

  // For each potential in order, the set of its variables (distinct, in
  // first-seen order).
  SampleOfSets<Integer>* getVarSets();

  // The product of all potentials in list order, as one new table: a copy
  // of the first multiplied in turn by each following one.  Null for an
  // empty list.
  Potential* productTable();

  // Removes the potentials at the listed positions and returns them, in
  // list order, in a new list.
  PotentialList* extractSubPotential(intList* positions);

  // A new list in which no potential's variables are covered by another
  // potential: repeatedly, the first potential covered by another one is
  // multiplied into the first potential that covers it (which keeps its
  // place and its variable order) and removed.
  PotentialList* simplify();

  // The product (isProduct) or quotient of this list and other: every
  // factor q of other is multiplied into (divided out of) the first factor
  // covering it; an uncovered q is appended (its reciprocal for a quotient,
  // 0 where q is 0).  The result is simplified.  A null other multiplies
  // by nothing.
  PotentialList* product(PotentialList* other, bool isProduct);
  PotentialList* operator*(PotentialList* other) { return product(other, true); }
  PotentialList* operator/(PotentialList* other) { return product(other, false); }

  // For every potential that has at least one of the kept variables, its
  // marginal over those of its variables that are kept (in its own order);
  // the others are left out.
  PotentialList* marginalizeIncluded(intList* kept);

  // A list of factors over subsets of the kept variables whose product is
  // the sum of this list's product over the other variables.  Variables
  // that occur in one factor only are summed out of it directly; the
  // shared ones are eliminated one at a time by multiplying the factors
  // that hold them.
  PotentialList* marginalize(intList* kept);

  // Evidence holds one value per variable of the model, by variable
  // position; a value equal to the variable's number of values is not
  // observed.  Every cell of every potential that contradicts an observed
  // value becomes 0.
  void removeInconsistenciesWithEvidence(intList* evidence);
};

namespace detail {

// Prints a NullValue met while simplifying a potential list, with the
// place "<its name> called from PotentialList::simplify()", and ends the
// process.
[[noreturn]] void reportSimplifyNullValue(const NullValue& e);

}  // namespace detail

}  // namespace Ondrel

#endif
