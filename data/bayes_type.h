// The estimator code of probability tables.
#ifndef ONDREL_DATA_BAYES_TYPE_H
#define ONDREL_DATA_BAYES_TYPE_H

#include <cstdint>

namespace Ondrel {

// 0 maximum likelihood, 1 uniform Dirichlet prior, 4 uniform prior whose
// weight grows with the physical distance between a variable and its single
// parent.
enum BayesType : std::int32_t {
  bayesMaximumLikelihood = 0,
  bayesUniform = 1,
  bayesUniformWithDistance = 4
};

}  // namespace Ondrel

#endif
