// The schema of a data set whose attributes lie at known physical positions
// (markers along a chromosome): the plain schema plus one position per
// attribute, read from the positions file (the data file's name with the
// extension "pos"), one real per line, -1 for a missing position.
//
// The positions give the distance between two attributes,
// 1 - exp(-|p_i - p_j| / 100000), 1 when either position is missing.
#ifndef ONDREL_DATA_ORDERED_SCHEMA_H
#define ONDREL_DATA_ORDERED_SCHEMA_H

#include <string>
#include <vector>

#include "data/schema.h"

namespace Ondrel {

class ListOfOrderedAttributes : public ListOfAttributes {
 public:
  using ListOfAttributes::select;

  // Empty, without positions.
  ListOfOrderedAttributes() = default;
  // The plain schema of the data file, then its positions file.
  ListOfOrderedAttributes(const std::string& dataFile, bool verbose, int mode);
  // A copy of the attributes (with the given verbose flag) and positions.  A
  // source without positions ends the process.
  ListOfOrderedAttributes(ListOfOrderedAttributes& other, bool verbose);
  // Not available: ends the process.
  ListOfOrderedAttributes(ListOfAttributes& other, bool verbose);
  ~ListOfOrderedAttributes() override;

  // Reads the positions file of a data file.  A line that is not a number
  // as a whole (blanks and tabs around it allowed: abc, x1, 12abc, an empty
  // line) writes "Error in ListOfOrderedAttributes::readPositions, file
  // <file>, line <n>: "<line>" is not a number" ("" (an empty value) for an
  // empty line); one whose number is not finite (nan, inf, 1e400) the same
  // with "is not a finite position"; both end the process.
  void readPositions(const std::string& dataFile);

  // A copy, not verbose.
  ListOfOrderedAttributes* clone() override;
  std::string getName() override { return "ListOfOrderedAttributes"; }

  // Removes the last position and hands the last attribute to the caller.
  Attribute* Pop() override;
  ListOfOrderedAttributes* select() override;
  ListOfOrderedAttributes* copyAttributesWithPositionsIn(Container<int, list>* positions,
                                                         bool keep) override;
  ListOfOrderedAttributes* GetDiscreteListOfAttributes() override;
  using ListOfAttributes::GetDiscreteListOfAttributes;

  // 1 when a position is -1; else |p_i - p_j|.
  double getBasicDistance(int i, int j) override;
  // 1 when a position is -1; else exp(basic distance / -100000).
  double getWeight(int i, int j) override;
  // 1 when a position is -1; else 1 - weight.
  double getDistance(int i, int j) override;
  using ListOfAttributes::getDistance;  // the row distances
  // 1 when i's position is -1; else the greatest basic distance between i
  // and an attribute with a position (0 when there is none).
  double getMaxBasicDistance(int i) override;
  // The first and last column positions around i whose physical distance
  // from i is at most d.
  Pair<int> getExtremes(int i, float d) override;

  // The position of an attribute (the GetNode error past the end).
  double getPosition(int i);

  Container<double, list>* positions = nullptr;  // owned

 protected:
  Container<Attribute, ListOfPointers>* emptyClone() override;

 private:
  // Appends a copy of the attribute and, when it was taken, its position.
  void insertWithPosition(Attribute* attribute, double position);
  void refreshPositions();

  std::vector<double> byPosition_;
  const void* cachedList_ = nullptr;
  unsigned long cachedVersion_ = ~0UL;
};

}  // namespace Ondrel

#endif
