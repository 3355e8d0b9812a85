#include "data/verbosity.h"

#include <ostream>

#include "foundation/variant.h"

namespace Ondrel {

void setVerbosityLetters(VerbosityClass& v, const std::string& letters) {
  // The early build has eight switches: r, t, e, o and m name none there.
  const bool early = earlyBuild();
  for (char c : letters) {
    if (early && (c == 'r' || c == 't' || c == 'e' || c == 'o' || c == 'm')) continue;
    switch (c) {
      case 'a': v.accuracies = true; break;
      case 'S': v.selectedAttributes = true; break;
      case 'r': v.selectionScores = true; break;
      case 'p': v.parameters = true; break;
      case 'c': v.configuration = true; break;
      case 'd': v.attributeDescription = true; break;
      case 'D': v.discretization = true; break;
      case 's': v.structure = true; break;
      case 'i': v.individualResults = true; break;
      case 't': v.trueValueTable = true; break;
      case 'e': v.euclideanDistance = true; break;
      case 'o': v.showProgress = true; break;
      case 'm': v.completeSample = true; break;
      default: break;
    }
  }
}

std::ostream& operator<<(std::ostream& out, const VerbosityClass& v) {
  out << "\nVerbosity values:\t\t";
  // The selection scores come after the distance, not in their storage place.
  if (v.accuracies) out << "Accuracy,";
  if (v.selectedAttributes) out << "Selection,";
  if (v.parameters) out << "Parameters,";
  if (v.configuration) out << "Configuration,";
  if (v.attributeDescription) out << "Attribute description,";
  if (v.discretization) out << "Discretization,";
  if (v.structure) out << "Structure,";
  if (v.individualResults) out << "Individual accuracy,";
  // The early build knows the eight switches above only.
  if (earlyBuild()) return out;
  if (v.trueValueTable) out << "True/predicted values table,";
  if (v.euclideanDistance) out << "Euclidean distance,";
  if (v.selectionScores) out << "Selection scores,";
  if (v.showProgress) out << "Show progress,";
  if (v.completeSample) out << "Complete sample,";
  return out;
}

}  // namespace Ondrel
