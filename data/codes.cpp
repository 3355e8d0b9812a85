/*
 * Writes a dependence measure code as a label and its name, looked up in a table that follows the
 * enumeration's order.
 */
#include "data/codes.h"

#include <ostream>

namespace Ondrel {

std::ostream& operator<<(std::ostream& out, const MeasureTypeClass& measure) {
  static const char* const kNames[] = {
      "ERM",         "SRM",         "MDL",
      "Entropy",     "Bayesian Score",
      "Correlation", "Symmetrical uncertainty",
      "Information gain"};
  out << "Measure type:\t\t";
  // Codes outside 0 to 7 write the label alone, since a code read from the command line may hold
  // any value.
  if (measure.code >= 0 && measure.code <= 7) out << kNames[measure.code];
  return out;
}

}  // namespace Ondrel
