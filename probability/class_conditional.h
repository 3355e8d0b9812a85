// The probabilities of an attribute's values given the class, read from the
// attribute's conditional probability table given the class, for the
// estimate of a missing value in the difference of two values
// (ClassConditional, data/distance.h).
//
// The table's marginal table holds the C classes, its conditional table
// P(v | c) at linear position c + C v; the number of values is the number of
// cells of the conditional table divided by C (0 when C is 0).  The view
// holds the table without owning it and reads it on every call.
#ifndef ONDREL_PROBABILITY_CLASS_CONDITIONAL_H
#define ONDREL_PROBABILITY_CLASS_CONDITIONAL_H

#include "data/distance.h"
#include "probability/cpt.h"

namespace Ondrel {

class CPTClassConditional final : public ClassConditional {
 public:
  // A null table, or one without its marginal or conditional table, is not
  // available.
  explicit CPTClassConditional(const CPT* table = nullptr) : table_(table) {}

  bool available() const override {
    return table_ != nullptr && table_->getMarginals() != nullptr &&
           table_->getConditionals() != nullptr;
  }
  int values() const override {
    const int classes = table_->getMarginals()->getSize();
    return classes == 0 ? 0 : table_->getConditionals()->getSize() / classes;
  }
  // The cell's value as a real (CPT::getValue, then Prob::convert, with
  // their messages and errors).
  double probability(int value, int clas) const override {
    return table_->getValue(clas + table_->getMarginals()->getSize() * value).convert();
  }

 private:
  const CPT* table_;
};

}  // namespace Ondrel

#endif
