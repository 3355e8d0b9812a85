// Small steps that the classifier test's files share: copies of samples
// and parameter lists, and which discretisation codes sort the columns of
// a part.
#ifndef ONDREL_EXPERIMENTS_CLASSIFIER_TEST_STEPS_H
#define ONDREL_EXPERIMENTS_CLASSIFIER_TEST_STEPS_H

#include "data/codes.h"
#include "data/sample.h"
#include "foundation/container.h"

namespace Ondrel {
namespace testSteps {

// The whole-sample copy of a learning sample (null stays null).
inline MLSample<float>* copyOf(MLSample<float>* source) {
  return source == nullptr ? nullptr : new MLSample<float>(*source, nullptr, nullptr);
}


// A copy of a parameter list (null stays null).
inline Container<float, list>* copyOf(Container<float, list>* source) {
  return source == nullptr ? nullptr : source->clone();
}

// Whether the discretisation of the code sorts each column of a part (the
// codes that have a discretiser).
inline bool sortsColumns(DiscMode code) {
  return code == discEqualIntervals || code == discEqualFrequency || code == discPRPEME ||
         code == discMDL || code == discPEPRME;
}

}  // namespace testSteps
}  // namespace Ondrel

#endif
