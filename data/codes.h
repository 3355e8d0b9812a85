// The integer codes that name the learning algorithm, the discretisation
// method, the attribute selection, the way a selection file is read, the
// evaluation protocol and the dependence measure.
//
// Each is a plain enumeration held as a 32-bit signed integer.  The
// enumerators list every value the system knows; a code read from the command
// line may hold any other value, which has no meaning anywhere.
#ifndef ONDREL_DATA_CODES_H
#define ONDREL_DATA_CODES_H

#include <cstdint>
#include <iosfwd>

namespace Ondrel {

// The estimator code of probability tables: 0 maximum likelihood, 1 uniform
// Dirichlet prior, 4 uniform prior whose weight grows with the physical
// distance between a variable and its single parent.
enum BayesType : std::int32_t {
  bayesMaximumLikelihood = 0,
  bayesUniform = 1,
  bayesUniformWithDistance = 4
};

// The learning algorithm (option -a).
enum AlgType : std::int32_t {
  algNaiveBayes = 0,
  algTAN = 1,
  algSAN = 2,  // augmented naive Bayes
  algFuncDep = 3,  // a name only, no learner
  algC45 = 4,  // decision tree on the discretised sample
  algContinuousC45 = 5,  // decision tree that cuts continuous attributes itself
  algBT = 6,  // a name only, no learner
  algKNN = 7,
  algUserBN = 8,  // Bayesian network read from the structure file
  algEM = 9,
  algContinuousEM = 10  // a name only, no learner
};

// The discretisation method (option -d).  The negative codes are the
// decision tree's local cut modes.
enum DiscMode : std::int32_t {
  discNone = 0,
  discEqualIntervals = 1,
  discHolte1R = 2,
  discPRPRMR = 3,
  discPRPEME = 4,
  discRM = 5,
  discMDL = 7,  // Fayyad and Irani
  discPEPRMR = 8,
  discEM = 9,
  discEqualFrequency = 10,
  discYang = 11,  // Yang's equal frequency
  discImpreciseDirichletEntropy = 12,
  discDirichletEntropy = 13,
  discPRPRME = 16,
  discPRPEMR = 17,
  discPEPRME = 18,
  discPEPEMR = 19,
  discLMR = -1,
  discLHE = -2,
  discLPRPR = -3,
  discLPEPE = -4,
  discLPRPE = -5,
  discLPEPR = -6
};

// The attribute selection (option -s).
enum SelMode : std::int32_t {
  selNone = 0,
  selOneByOneWrapper = 120,
  selTreeWrapper = 140,
  selUserList = 200,  // positions given as the option's parameters
  selFromFile = 210,  // manual, from the selection file
  selOneByOneEntropy = 323,
  selOneByOneMDL = 324,
  selOneByOneBayes = 325,
  selOneByOneLDMDL = 3241,  // SNP genotype data only
  selOneByOneMDLDistance = 3242,
  selOneByOneLDBayes = 3251,  // SNP genotype data only
  selOneByOneBayesDistance = 3252,
  selConditionalEntropy = 343,
  selConditionalMDL = 344,
  selConditionalBayes = 345,
  selPairsMDL = 354,
  selPairsBayes = 355,
  selReliefF = 367,
  selWrapperForward = 11011,
  selForwardERM = 31111,
  selForwardSRM = 31211,
  selForwardEntropy = 31311,
  selForwardMDL = 31411,
  selForwardBayes = 31511,
  selForwardCorrelation = 31611
};

// How the selection file is read (first parameter of -s=210).
enum SelSubmode : std::int32_t {
  subRowsFrom1 = 1,  // one row per class attribute, positions from 1
  subRowsFrom0 = 2,  // one row per class attribute, positions from 0
  subBlocks = 3  // blocks, positions from 1
};

// The evaluation protocol (option -t).
enum TestMode : std::int32_t {
  testLeaveOneOut = 0,
  testCrossValidation = 1,
  testHoldout = 2,  // against the test file
  testTraining = 3  // learn and test on the whole sample
};

// The dependence measures.
enum MeasureType : std::int32_t {
  measureERM = 0,
  measureSRM = 1,
  measureMDL = 2,
  measureEntropy = 3,
  measureBayesScore = 4,
  measureCorrelation = 5,
  measureSymmetricalUncertainty = 6,
  measureInformationGain = 7
};

// A measure code that can be printed.
class MeasureTypeClass {
 public:
  explicit MeasureTypeClass(MeasureType code) : code(code) {}
  MeasureType code;
};

// "Measure type:\t\t" and the measure's name (nothing for unknown codes).
std::ostream& operator<<(std::ostream& out, const MeasureTypeClass& measure);

}  // namespace Ondrel

#endif
