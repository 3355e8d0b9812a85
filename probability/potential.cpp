/*
 * Works on lists of potential tables whose product stands for one joint table: it merges factors
 * whose variables another factor covers, multiplies or divides two lists factor by factor, sums
 * variables out, and zeroes cells against evidence. Most operations copy the list and build a
 * SampleOfSets of each factor's variable set. That sample is kept in step with the list, so
 * covering factors can be found by position. simplify is the last step of product. marginalize
 * runs marginalizeIncluded before and after eliminating shared variables one at a time, through
 * extractSubPotential and productTable.
 */
#include "probability/potential.h"

#include <string>

namespace Ondrel {

namespace {

using Potential = VarsTable<double>;
using VariableSet = Set<Integer, ListOfPointers>;

// The variable list of p; a potential without one ends the process.
intList* variablesOf(Potential* p) {
  intList* variables = p->getVarList();
  if (variables == nullptr) detail::productWithoutVariables();
  return variables;
}

// Replaces the potential held at n by `replacement`, which the list then
// owns; the old potential is freed.
void replacePotential(PotentialList* l, PotentialList::node* n, Potential* replacement) {
  // The old pointer is read before ReplaceNode, because afterwards n holds the replacement; it is
  // freed only once the list no longer points to it.
  Potential* old = n->element;
  l->ReplaceNode(n, replacement);
  zap(old);
}

// A table over q's variables whose cells are 1 / q's cells, 0 where q's
// cell is 0.
Potential* reciprocal(Potential* q) {
  // The copy gives r q's variables and cell count, and every cell is then overwritten: cells 2, 0,
  // 0.5 become 0.5, 0, 2.
  auto* r = new Potential(*q);
  for (int i = 0; i < r->getSize(); i++) {
    const double v = q->getValue(i);
    r->setValue(i, v == 0 ? 0.0 : 1.0 / v);
  }
  return r;
}

}  // namespace

namespace detail {

void reportSimplifyNullValue(const NullValue& e) {
  // The place text is held in a named string so that c_str() stays valid while PrintMessage uses
  // it.
  const std::string place = e.name() + " called from PotentialList::simplify()";
  e.PrintMessage(place.c_str());
}

}  // namespace detail

SampleOfSets<Integer>* PotentialList::getVarSets() {
  auto* sets = new SampleOfSets<Integer>();
  // Walking in list order makes the set at position i belong to the potential at position i, which
  // the position results of getOptimalBlanket and getBlankets rely on.
  for (node* n = first; n != nullptr; n = n->next) {
    VariableSet* s = variablesOf(n->element)->getIntegerSet();
    sets->insertElement(s);
    zap(s);
  }
  return sets;
}

PotentialList::Potential* PotentialList::productTable() {
  if (first == nullptr) return nullptr;
  // The first factor is copied, not used, so freeing each partial product never frees a potential
  // the list still holds.
  auto* result = new Potential(*first->element);
  for (node* n = first->next; n != nullptr; n = n->next) {
    Potential* next = result->product(n->element, true);
    zap(result);
    result = next;
  }
  return result;
}

PotentialList* PotentialList::extractSubPotential(intList* positions) {
  Base* taken = extractElementsWithPositionsIn(positions);
  auto* result = new PotentialList();
  // The nodes move over with their potentials.
  result->paste(taken);
  zap(taken);
  return result;
}

PotentialList* PotentialList::simplify() {
  // Work is done on a copy, so the receiver is untouched; sets stays parallel to working because
  // each removal below drops a node and its set together.
  auto* working = new PotentialList(*this);
  SampleOfSets<Integer>* sets = working->getVarSets();
  try {
    // Merging p into the potential covering it leaves that potential's
    // variables as they were, so no other set becomes covered: a potential
    // found uncovered stays uncovered, and the search goes on from the
    // place of the one removed.
    node* at = working->GetFirst();
    auto* atSet = sets->GetFirst();
    while (at != nullptr) {
      VariableSet* s = sets->GetElement(atSet);
      node* covering = nullptr;
      node* n = working->GetFirst();
      // n walks working in step with c, so covering is the node whose set matched. The search
      // starts at the first factor, so an earlier factor can take in a later one: for sets {A,B},
      // {A}, {B,C}, {A} is merged into the first factor and two factors remain.
      for (auto* c = sets->GetFirst(); c != nullptr; c = c->next, n = n->next) {
        // Skipping atSet keeps a factor from covering itself; of two equal sets, the one reached
        // first as `at` is merged into the other.
        if (c != atSet && c->element->includes(s)) {
          covering = n;
          break;
        }
      }
      if (covering == nullptr) {
        at = at->next;
        atSet = atSet->next;
        continue;
      }
      replacePotential(working, covering, covering->element->product(at->element, true));
      // removeNode hands back the following node, so the loop resumes there without advancing.
      at = working->removeNode(at);
      atSet = sets->removeNode(atSet);
    }
  } catch (const NullValue& e) {
    detail::reportSimplifyNullValue(e);
  }
  zap(sets);
  return working;
}

PotentialList* PotentialList::product(PotentialList* other, bool isProduct) {
  // A null other goes straight to simplify, so the result is still a new, simplified copy.
  auto* working = new PotentialList(*this);
  if (other != nullptr) {
    SampleOfSets<Integer>* sets = working->getVarSets();
    for (node* q = other->GetFirst(); q != nullptr; q = q->next) {
      VariableSet* qs = variablesOf(q->element)->getIntegerSet();
      // -1 also comes back for a q with no variables, which is then appended instead of merged.
      const int a = sets->getOptimalBlanket(qs);
      if (a >= 0) {
        node* covering = working->GetNode(a);
        // The covering factor's set needs no update, since it already holds all of q's variables.
        replacePotential(working, covering, covering->element->product(q->element, isProduct));
      } else {
        working->adopt(isProduct ? new Potential(*q->element) : reciprocal(q->element));
        // Appending qs keeps sets parallel with working, so a later factor of other can be merged
        // into this appended one.
        sets->insertElement(qs);
      }
      zap(qs);
    }
    zap(sets);
  }
  // simplify builds a new list, so the intermediate working list is freed here.
  PotentialList* result = working->simplify();
  zap(working);
  return result;
}

PotentialList* PotentialList::marginalizeIncluded(intList* kept) {
  if (kept == nullptr) detail::checkMarginalList(nullptr, nullptr);
  auto* result = new PotentialList();
  for (node* n = first; n != nullptr; n = n->next) {
    intList* variables = n->element->getVarList();
    if (variables == nullptr) detail::checkMarginalList(nullptr, kept);
    intList included(',');
    // included keeps the potential's own order and drops repeats: variables [3,1,3] with kept
    // [1,3] give [3,1].
    for (auto* v = variables->GetFirst(); v != nullptr; v = v->next)
      if (kept->findElement(v->element) != nullptr && included.findElement(v->element) == nullptr)
        included.insertElement(v->element);
    // A potential sharing no variable with kept is dropped, not summed to a constant.
    if (included.GetSize() == 0) continue;
    result->adopt(n->element->marginalize(&included));
  }
  return result;
}

PotentialList* PotentialList::marginalize(intList* kept) {
  if (kept == nullptr) detail::checkMarginalList(nullptr, nullptr);
  // The variables shared by two potentials or more that are not kept.
  intList eliminated(',');
  {
    SampleOfSets<Integer>* sets = getVarSets();
    VariableSet* shared = sets->getUnionOfIntersections();
    // For factors {A,B}, {B,C}, {C,D} and kept {A}, the shared variables are B and C, and both are
    // eliminated.
    for (auto* n = shared->GetFirst(); n != nullptr; n = n->next)
      if (kept->findElement(n->element->getValue()) == nullptr)
        eliminated.insertElement(n->element->getValue());
    zap(shared);
    zap(sets);
  }
  intList keptAndEliminated(*kept, nullptr, nullptr);
  keptAndEliminated.copyPaste(&eliminated);
  // Keeping the eliminated variables in this pass sums out only those held by a single factor (D
  // in the example), so every shared variable survives to be eliminated below.
  PotentialList* working = marginalizeIncluded(&keptAndEliminated);

  // In the example, B joins {A,B} and {B,C} into a factor over A and C; C then joins {C} with that
  // factor, leaving one factor over A.
  for (auto* e = eliminated.GetFirst(); e != nullptr; e = e->next) {
    // With one factor left nothing needs multiplying; the final marginalizeIncluded sums the
    // remaining eliminated variables out of it.
    if (working->GetSize() <= 1) break;
    const int v = e->element;
    // Sets are rebuilt each round because the previous elimination removed factors and appended
    // one.
    SampleOfSets<Integer>* sets = working->getVarSets();
    VariableSet single;
    Integer variable(v);
    single.insertElement(&variable);
    intList* holders = sets->getBlankets(&single);
    zap(sets);
    if (holders != nullptr && holders->GetSize() > 0) {
      PotentialList* factors = working->extractSubPotential(holders);
      Potential* joint = factors->productTable();
      intList others(',');
      for (auto* n = joint->getVarList()->GetFirst(); n != nullptr; n = n->next)
        if (n->element != v) others.insertElement(n->element);
      // The new factor goes to the end, so positions found in earlier rounds no longer hold.
      working->adopt(joint->marginalize(&others));
      zap(joint);
      zap(factors);
    }
    zap(holders);
  }

  // This pass drops every variable that is not kept, including eliminated ones still present.
  PotentialList* result = working->marginalizeIncluded(kept);
  zap(working);
  return result;
}

void PotentialList::removeInconsistenciesWithEvidence(intList* evidence) {
  for (node* n = first; n != nullptr; n = n->next) {
    // variablesOf runs before the null-evidence check, so a potential without variables ends the
    // process in both cases.
    intList* variables = variablesOf(n->element);
    if (evidence == nullptr) {
      n->element->removeInconsistenciesWithEvidence(nullptr);
      continue;
    }
    intList values(',');
    // values follows the potential's own variable order: for variables [3,1] it holds evidence
    // entries 3 and 1, in that order.
    for (auto* v = variables->GetFirst(); v != nullptr; v = v->next)
      values.insertElement(evidence->GetElement(v->element));
    n->element->removeInconsistenciesWithEvidence(&values);
  }
}

}  // namespace Ondrel
