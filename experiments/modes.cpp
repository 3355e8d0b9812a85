/*
 * Turns the run's mode codes into the text of the configuration echo, and answers questions about
 * those codes. Two name tables in the anonymous namespace map discretisation and selection codes
 * to names. The selection table also decides which selection codes exist in this build, so exists
 * and the selection printer always agree. The printers read a borrowed float list of parameters
 * that may be null or short, and each absent position falls back to a default.
 * DiscModeClass::print and TestModeClass::print rebuild the object's own string and return a
 * reference to it, so the returned text changes with the next call.
 */
#include "experiments/modes.h"

#include <climits>
#include <cmath>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/variant.h"

namespace Ondrel {

// NaN compares false with everything, so it must be caught before the bounds. INT_MAX converts
// exactly to a double, so a value such as 1e10 stops at a bound instead of overflowing the cast.
// Otherwise the cast truncates, so -3.9 gives -3.
int truncateToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

namespace {

// A null list counts as empty, so an absent parameter list and an empty one print the same
// defaults.
int sizeOf(Container<float, list>* l) { return l == nullptr ? 0 : l->GetSize(); }

// Whether the list holds an element at position pos.
bool given(Container<float, list>* l, int pos) { return sizeOf(l) > pos; }

// Has no bounds or null check; every caller first tests the position with given or sizeOf.
float elementAt(Container<float, list>* l, int pos) { return l->GetElement(pos); }

const char* discretizationName(DiscMode code) {
  switch (code) {
    case discNone: return "no discretization";
    case discEqualIntervals: return "Equal intervals";
    case discHolte1R: return "Holte's 1R";
    case discPRPRMR: return "PRPRMR";
    case discPRPEME: return "PRPEME";
    case discRM: return "RM";
    // Only this code's name depends on the build.
    case discMDL: return earlyBuild() ? "Fayyad & Irani's LDM" : "Fayyad & Irani's MDL";
    case discPEPRMR: return "PEPRMR";
    case discEM: return "EM";
    case discYang: return "Yang's equal frequency";
    case discImpreciseDirichletEntropy: return "Imprecise Dirichlet entropy";
    case discDirichletEntropy: return "Dirichlet entropy";
    case discPRPRME: return "PRPRME";
    case discPRPEMR: return "PRPEMR";
    case discPEPRME: return "PEPRME";
    case discPEPEMR: return "PEPEMR";
    case discLMR: return "LMR";
    case discLHE: return "LHE";
    case discLPRPR: return "LPRPR";
    case discLPEPE: return "LPEPE";
    case discLPRPE: return "LPRPE";
    case discLPEPR: return "LPEPR";
    default: return "";  // equal frequency among them
  }
}

// The name of a selection code, or null for a code that has none (the
// early build has no selections weighted with distances).
const char* selectionName(SelMode code) {
  // Tested before the switch, which would otherwise name these two codes. Returning null makes
  // exists report them as absent and makes the selection printer end the process.
  if (earlyBuild() && (code == selOneByOneMDLDistance || code == selOneByOneBayesDistance))
    return nullptr;
  switch (code) {
    case selNone: return "No selection";
    case selOneByOneWrapper: return "OneByOne wrapper";
    case selTreeWrapper: return "Tree-based wrapper";
    case selUserList: return "User-specified with params: ";
    case selFromFile: return "Manual from file";
    case selOneByOneEntropy: return "OneByOne entropy";
    case selOneByOneMDL: return "OneByOne MDL";
    case selOneByOneBayes: return "OneByOne Bayes score";
    case selConditionalEntropy: return "OneByOneAndConditional entropy";
    case selConditionalMDL: return "OneByOneAndConditional MDL";
    case selConditionalBayes: return "OneByOneAndConditional Bayes Score";
    case selPairsMDL: return "OneByOneAndPairs MDL";
    case selPairsBayes: return "OneByOneAndPairs Bayes score";
    case selOneByOneLDMDL: return "OneByOne LD MDL (only for SNP genotype data sets";
    case selOneByOneMDLDistance: return "OneByOne MDL weighted with distances";
    case selOneByOneLDBayes:
      return "OneByOne LD Bayes score (only for SNP genotype data sets";
    case selOneByOneBayesDistance:
      return "OneByOne Bayes score weighted with distances";
    case selWrapperForward: return "Wrapper-forward";
    case selForwardERM: return "Forward ERM";
    case selForwardSRM: return "Forward SRM";
    case selForwardEntropy: return "Forward Entropy";
    case selForwardMDL: return "Forward LDM";
    case selForwardBayes: return "Forward Bayes score";
    case selForwardCorrelation: return "Forward correlation";
    case selReliefF: return "reliefF ";
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Learning algorithm.

bool AlgTypeClass::requiresDiscretization(AlgType code) {
  // Eight codes answer true. Continuous c4.5, k-nearest neighbour and continuous EM fall to the
  // default and answer false.
  switch (code) {
    case algNaiveBayes:
    case algTAN:
    case algSAN:
    case algFuncDep:
    case algC45:
    case algBT:
    case algUserBN:
    case algEM:
      return true;
    default:
      return false;
  }
}

std::ostream& operator<<(std::ostream& out, const AlgTypeClass& a) {
  Container<float, list>* p = a.parameters;
  const bool early = earlyBuild();
  out << "\nLearning algorithm:\t\t";
  // The early build names the codes 0 to 8 only.
  if (early && a.code > algUserBN) return out;
  switch (a.code) {
    case algNaiveBayes:
    case algTAN:
    case algSAN:
    case algUserBN: {
      switch (a.code) {
        case algNaiveBayes: out << "Naive Bayes"; break;
        case algTAN: out << "TAN Bayes"; break;
        case algSAN: out << "SAN Bayes"; break;
        default: out << "user-defined Bayesian Network (file .mod)"; break;
      }
      // Position 0, when present and nonzero, asks for direct inference.
      if (given(p, 0) && elementAt(p, 0) != 0) out << " direct inference";
      // A nonzero position 1 selects the MAP estimator. Estimator codes other than 1 and 4 print
      // no criterion name, only the prefix.
      if (given(p, 1) && elementAt(p, 1) != 0) {
        out << ", MAP estimator with criterion ";
        int estimator = truncateToInt(elementAt(p, 1));
        if (estimator == 1) out << "uniform";
        if (estimator == 4) out << "uniform on distance";
        // For SAN, position 2 serves as both alpha and the stop criterion. The list {0, 1, 0}
        // prints "MAP ... uniform and alpha= 0" and then "stop criterion=MDL".
        if (given(p, 2)) out << " and alpha= " << elementAt(p, 2);
      } else {
        out << ", MLE estimator";
      }
      if (a.code == algSAN) {
        // Without a third parameter the stop criterion defaults to 1, which prints SRM.
        int stop = given(p, 2) ? truncateToInt(elementAt(p, 2)) : 1;
        if (stop == 0) out << " and stop criterion=MDL";
        if (stop == 1) out << " and stop criterion=SRM";
      }
      break;
    }
    case algFuncDep: out << "FUNCDEP"; break;
    case algC45: out << "c4.5"; break;
    case algContinuousC45: out << "Continuous c4.5"; break;
    case algBT: out << "BT"; break;
    case algKNN:
      out << "k-nearest neighbour, k=";
      // k defaults to 1 when the list has no first element.
      if (given(p, 0)) {
        out << truncateToInt(elementAt(p, 0));
      } else {
        out << 1;
      }
      out << ", distance method=";
      if (given(p, 1)) {
        out << truncateToInt(elementAt(p, 1));
      } else {
        // A given distance method prints as its number; only the default is named.
        out << (early ? "Euclidean" : "Constant");
      }
      break;
    case algEM: out << "EM classifier"; break;
    case algContinuousEM: out << "EM continuous classifier"; break;
    default: break;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Discretisation and evaluation protocol.

const std::string& DiscModeClass::print() {
  // Assigning instead of appending keeps repeated calls from accumulating text.
  text = "\nDiscretization algorithm:\t";
  text += discretizationName(code);
  return text;
}

TestModeClass::TestModeClass(TestMode mode, int folds) : folds(folds), mode(mode) {
  // Only cross-validation checks its folds; the other modes keep whatever count they are given.
  if (mode == testCrossValidation && folds <= 0) {
    std::cout << "error in TestMode: cross-validation needs at least 2 folds, and is given "
              << folds;
    end();
  }
}

const std::string& TestModeClass::print() {
  text = "\nTest mode:\t\t\t";
  switch (mode) {
    case testLeaveOneOut: text += "Leave one out"; break;
    case testCrossValidation:
      // Folds of 10 give "CrossValidation fold=10".
      text += "CrossValidation fold=" + std::to_string(folds);
      break;
    case testHoldout: text += "Holdout"; break;
    case testTraining: text += "Training"; break;
    default: break;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Attribute selection.

std::ostream& operator<<(std::ostream& out, const SelModeClass& s) {
  Container<float, list>* p = s.parameters;
  out << "\nSelection algorithm:\t\t";
  const char* name = selectionName(s.code);
  // Null covers both unknown codes and the codes the early build lacks.
  if (name == nullptr) {
    out << "Invalid selection algorithm code " << static_cast<int>(s.code);
    end();
  }
  out << name;
  // The user list is printed after "params: " by the container's own operator<<.
  if (s.code == selUserList && p != nullptr) out << *p;
  if (s.code == selReliefF) {
    // Positions 0, 1 and 2 are m, the neighbour count and the threshold, and each falls back when
    // absent. A one-element list {50} prints m 50, 10 nearest neighbours and threshold 1/sqrt(m).
    if (sizeOf(p) == 0) {
      out << " with m=all instances being used for sampling";
    } else {
      out << " with m (number of instances for sampling): " << elementAt(p, 0);
    }
    if (sizeOf(p) < 2) {
      out << ", 10 nearest neighbours ";
    } else {
      out << ",  " << elementAt(p, 1) << " nearest neighbours";
    }
    if (sizeOf(p) < 3) {
      out << " and threshold 1/sqrt(m)";
    } else {
      out << " and threshold  " << elementAt(p, 2);
    }
  }
  // The estimator of the measure: its Bayes type, then its prior weight.
  auto bayesType = [&] {
    // Position 0 is the Bayes type; an empty or null list prints MLE.
    if (sizeOf(p) == 0) {
      out << " with MLE";
    } else {
      out << " with Bayes type " << elementAt(p, 0);
    }
  };
  auto alpha = [&] {
    out << " and alpha ";
    // Alpha defaults to 0 when the list has fewer than two elements.
    if (sizeOf(p) < 2) {
      out << 0;
    } else {
      out << elementAt(p, 1);
    }
  };
  if (earlyBuild()) {
    // The early build names the estimator of the Bayesian scores only, and
    // the prior weight after every code.
    if (s.isBayesian()) bayesType();
    alpha();
    return out;
  }
  // Every code not listed, including the filters, the forward selections and reliefF, gets the
  // estimator and the prior weight, both read from positions 0 and 1.
  switch (s.code) {
    case selNone:
    case selTreeWrapper:
    case selUserList:
    case selFromFile:
    case selWrapperForward:
      break;
    default:
      bayesType();
      alpha();
      break;
  }
  return out;
}

// Relies on the same table as the printer, so a code exists exactly when it has a name in this
// build.
bool SelModeClass::exists(SelMode code) { return selectionName(code) != nullptr; }

// Twelve codes count as filters. The forward selections, the wrappers and reliefF do not.
bool SelModeClass::isFilter(SelMode code) {
  switch (code) {
    case selOneByOneEntropy:
    case selOneByOneMDL:
    case selOneByOneBayes:
    case selConditionalEntropy:
    case selConditionalMDL:
    case selConditionalBayes:
    case selPairsMDL:
    case selPairsBayes:
    case selOneByOneLDMDL:
    case selOneByOneLDBayes:
    case selOneByOneMDLDistance:
    case selOneByOneBayesDistance:
      return true;
    default:
      return false;
  }
}

// selOneByOneBayesDistance is not counted here, so in the early build it gets no Bayes type from
// the printer.
bool SelModeClass::isBayesian() const {
  switch (code) {
    case selOneByOneBayes:
    case selConditionalBayes:
    case selPairsBayes:
    case selOneByOneLDBayes:
    case selForwardBayes:
      return true;
    default:
      return false;
  }
}

std::ostream& operator<<(std::ostream& out, const SelSubmodeClass& s) {
  // The early build does not check the name.
  if (s.fileName.empty() && !earlyBuild()) {
    out << "Error in SelSubmodeClass.<<";
    end();
  }
  // The file name is printed before the code is checked, so an invalid code's message follows it.
  out << "\nMode for selection from file " << s.fileName << ":\t\t";
  switch (s.code) {
    case subRowsFrom1: out << "Rows"; break;
    case subRowsFrom0: out << "Rows starting at 0"; break;
    case subBlocks: out << "Blocks"; break;
    default:
      out << "Invalid selection algorithm subtype code "
          << static_cast<int>(s.code);
      end();
  }
  return out;
}

}  // namespace Ondrel
