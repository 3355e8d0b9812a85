// The schema of a data set: its attributes in column order, read from the
// data set's metadata file (the data file's name with the extension "mas").
//
// Metadata file: one line per attribute, read up to the first empty line.
// A line holds the kind (0 categorical, 1 ordinal, 2 continuous), a blank,
// the name up to a colon and, for kinds 0 and 1, the values separated by
// commas and blanks, closed by a token that begins with a point or a slash:
//   0 colour: red, green, blue .
//   2 weight:
//
// The schema codes rows: texts to stored reals (getPositions), stored reals
// to value codes (getDiscretePositions), codes or reals back to texts
// (getStringPattern).  Every row and schema it returns is new and belongs to
// the caller.
#ifndef ONDREL_DATA_SCHEMA_H
#define ONDREL_DATA_SCHEMA_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/attribute.h"
#include "data/codes.h"
#include "data/distance.h"
#include "data/row.h"
#include "foundation/container.h"

namespace Ondrel {

class ListOfAttributes : public Set<Attribute, ListOfPointers> {
 public:
  using node = list<Attribute*>::node;

  ListOfAttributes() = default;
  ListOfAttributes(ListOfAttributes& other);
  ListOfAttributes(ListOfAttributes& other, bool verbose);
  // The schema of a data file: reads the metadata file (mode 1; every
  // program passes 1).  A missing metadata file writes "Error, file NAME
  // does not exist" and ends the process.
  ListOfAttributes(const std::string& dataFile, bool verbose, int mode);
  ~ListOfAttributes() override;

  // Appends the attributes of the metadata file of that name.
  void ReadAttributes(const std::string& file);

  // The line parsers: the kind, the name and the values of one metadata
  // line.  Each continues where the previous one stopped (`at`).  A missing
  // part throws BadFormat named by what the line lacks (only blanks, no
  // name, for kinds 0 and 1 no colon or no value: a list closed by its
  // point before any value has none), or by a name or value that holds a
  // NUL byte, which ReadAttributes writes after the file's name and the
  // line.  A kind that is not a whole number (a word, "1x", a number
  // followed by a NUL byte) or not 0, 1 or 2 writes "Error in .mas file
  // (ListOfAttributes::setDistance), distance in <the line up to the end of
  // the kind> is <the kind>" (or "is not a whole number"), then ". File
  // <file>, line <number>: the kind must be 0 (categorical), 1 (ordinal) or
  // 2 (continuous)." and ends the process.
  static void setDistance(Attribute* attribute, const std::string& line, std::size_t* at,
                          const std::string& file, int number);
  static void setName(Attribute* attribute, const std::string& line, std::size_t* at);
  static void setModalidades(Attribute* attribute, const std::string& line, std::size_t* at);

  ListOfAttributes* clone() override;
  virtual std::string getName() { return "ListOfAttributes"; }

  bool verbose = false;

  // --- queries and selection ---------------------------------------------

  int GetTotalAttributes() const { return GetSize(); }
  // The attribute at a 0-based position (the list's position rules: past
  // the end is the GetNode error, a negative position the first).
  Attribute* getAttribute(int pos);
  int getTotalModalidades(int pos) { return getAttribute(pos)->GetTotalModalidades(); }
  int getTotalSelectedAttributes();
  bool allSelected();
  // Some attribute is continuous or discretised.
  bool isContinuous();
  // No attribute is continuous without cut points.
  bool isDiscretized();
  // New arrays, one flag per attribute: selected; categorical or ordinal.
  bool* getSelected();
  bool* getDiscrete();
  // New list of the selected positions, ascending.
  Container<int, list>* getSelection();
  void selectAll();
  void removeSelection();
  // Unselects all, then selects the listed positions.
  virtual void select(Container<int, list>* positions);
  // New schema (not verbose) of copies of the selected attributes.
  virtual ListOfAttributes* select();
  // New schema (not verbose) of copies of the listed attributes, in column
  // order; this schema is unchanged.
  ListOfAttributes* getSelection(Container<int, list>* positions);
  // New schema (not verbose) of copies of the attributes at the positions,
  // in the list's order (the flag is not used).
  virtual ListOfAttributes* copyAttributesWithPositionsIn(Container<int, list>* positions, bool keep);
  void removeIntervals();
  // Detaches the last attribute and hands it to the caller.
  virtual Attribute* Pop();

  // --- row coding ----------------------------------------------------------

  // Each text through its attribute's GetPureValue(text).  A row of another
  // length is the BadSize message of " ListOfAttributes::getPositions".
  Row<float>* getPositions(Container<std::string, list>* texts);
  Row<float>* getPositions(const Row<std::string>* texts);
  // Each stored real through its attribute's GetPureValue(float), truncated.
  Row<int>* getDiscretePositions(const Row<float>* row);
  // The same codes written to codes[0 .. attributes - 1], with the same
  // checks, without a new row.
  void getDiscretePositions(const Row<float>* row, int* codes);
  // Codes of a row of texts: each text read and coded once.
  Row<int>* getDiscretePositions(Container<std::string, list>* texts);
  Row<int>* getDiscretePositions(const Row<std::string>* texts);
  // "?" for a missing value, else the value as text.
  template <class T>
  Row<std::string>* getStringPattern(const Row<T>* row);
  template <class T>
  bool isMissing(const Row<T>* row);
  template <class T>
  Container<int, list>* getMissingPositions(const Row<T>* row);

  // --- views and tables ----------------------------------------------------

  // New schema: discretised attributes become ordinal with the values "0",
  // "1", ...; a continuous attribute throws NonDiscrete.
  virtual ListOfAttributes* GetDiscreteListOfAttributes();
  virtual void GetDiscreteListOfAttributes(ListOfAttributes* target);
  // New list: the number of values of each listed attribute.
  Container<int, list>* getDimensionList(Container<int, list>* positions);

  // --- distances and priors ------------------------------------------------

  // The prior weight of a table: with code 4 and exactly one parent,
  // alpha * getDistance(first variable, parent) + 1; else alpha.
  double getAlphaDenominator(BayesType code, float alpha, Container<int, list>* variables,
                             Container<int, list>* parents);
  // Here not a number: a plain schema knows no positions.
  virtual double getDistance(int i, int j);
  // Here each writes its error message and ends the process.
  virtual double getWeight(int i, int j);
  virtual double getBasicDistance(int i, int j);
  virtual double getMaxBasicDistance(int i);
  virtual Pair<int> getExtremes(int i, float distance);

  // The distance between two rows (data/distance.h): the sum of the
  // differences of the selected attributes whose two values are present,
  // its square root for distance method 0.  With rowsLackClass the rows hold
  // no class value and the value at the class position is compared under
  // the attribute after the class.  A number of attributes other than a's
  // length (plus 1 with rowsLackClass) writes "\nerror 1 in
  // ListOfAttributes::getDistance"; rows of different lengths write "\nerror
  // 2 in ListOfAttributes::getDistance", "\npattern ", a, " \nversus
  // pattern\n" and b; both end the process without a newline.
  template <class T>
  float getDistance(const Row<T>* a, const Row<T>* b, bool rowsLackClass,
                    DistanceMethodClass settings, int classPosition);
  template <class T>
  float getDistance(Container<T, list>* a, Container<T, list>* b, bool rowsLackClass,
                    DistanceMethodClass settings, int classPosition);

  // Writes the decision-tree attribute description file: the class codes,
  // then a line per attribute (selected ones only with the flag), its name
  // (with a backslash before the characters the tree learner's reader would
  // otherwise take as delimiters, comments or padding) and its codes, or
  // "continuous".  The file is written whole under a name of its own and
  // renamed into place (ReplaceWholeFile).  Returns the text written.  A
  // file that cannot be written ends the process with the ErrorFile
  // message of a write failure, which tells why.
  std::string CrearFicheroNombres(const std::string& file, int classPosition, bool discrete,
                                  bool selectedOnly);

 protected:
  Container<Attribute, ListOfPointers>* emptyClone() override;
  // Whether the positions index is in step with the list.
  void refreshIndex();

 private:
  std::vector<Attribute*> byPosition_;
  unsigned long byPositionVersion_ = ~0UL;
};

// The coding of many rows of texts through one schema, for readers of large
// files.  It holds a snapshot of the schema's value lists and cut points,
// valid while the schema is unchanged, and codes with the same rules and
// messages as the schema's getPositions.
class RowCoder {
 public:
  explicit RowCoder(ListOfAttributes* schema);

  int size() const { return static_cast<int>(columns_.size()); }
  // Codes n texts into out (resized to n).  A count other than the number
  // of attributes is the getPositions size message.
  void code(const std::string_view* texts, int n, std::vector<float>* out) const;
  // The stored real of one text of a column (the attribute's domain message
  // for a text it refuses).
  float codeOne(int column, std::string_view text) const;
  // The same without ending the process: false for a text the attribute
  // refuses.
  bool tryCode(int column, std::string_view text, float* value) const;
  // tryCode for texts followed by at least 8 readable bytes.
  bool tryCodePadded(int column, std::string_view text, float* value) const {
    const std::size_t at = static_cast<std::size_t>(column);
    const std::size_t n = text.size();
    const std::size_t count = lineCount_[at];
    if (count != 0 && n <= kLineNameLength) {
      // The text's bytes and the ones after it, the latter masked off, with
      // its length in the top byte: the packed form of a short name.
      std::uint64_t word;
      std::memcpy(&word, text.data(), sizeof word);
      word &= (std::uint64_t{1} << (8 * n)) - 1;
      word |= static_cast<std::uint64_t>(n) << 56;
      // The first name equal to the text; the unused words come after the
      // names, so one of them is found only when no name is.
      const std::uint64_t* names = lines_.data() + at * kLineValues;
      static_assert(kLineValues == 8, "eight words to a line");
      const unsigned equal =
          (static_cast<unsigned>(names[0] == word) | static_cast<unsigned>(names[1] == word) << 1 |
           static_cast<unsigned>(names[2] == word) << 2 |
           static_cast<unsigned>(names[3] == word) << 3 |
           static_cast<unsigned>(names[4] == word) << 4 |
           static_cast<unsigned>(names[5] == word) << 5 |
           static_cast<unsigned>(names[6] == word) << 6 |
           static_cast<unsigned>(names[7] == word) << 7) |
          1u << kLineValues;
      const std::size_t found = static_cast<std::size_t>(__builtin_ctz(equal));
      if (found < count) {
        *value = static_cast<float>(found);
        return true;
      }
      // Not a name of the attribute: the missing value, or refused.
      if (n != 1 || text[0] != '?') return false;
      *value = static_cast<float>(count);
      return true;
    }
    return tryCodePaddedRest(at, text, value);
  }
  const Attribute* attribute(int column) const {
    return columns_[static_cast<std::size_t>(column)].attribute;
  }

 private:
  struct Column {
    const Attribute* attribute;
    distanceType kind;
    std::vector<std::string_view> values;  // in list order
    // Value names of at most 8 bytes packed into words (length in the top
    // byte when shorter), compared at once; used when every name is short.
    std::vector<std::uint64_t> packed;
    std::unordered_map<std::string_view, int> index;  // for long value lists
    std::vector<float> cuts;
  };
  bool tryCodeSlow(const Column& c, std::string_view text, float* value) const;
  // tryCodePadded for the texts its inline part leaves.
  bool tryCodePaddedRest(std::size_t at, std::string_view text, float* value) const;

  std::vector<Column> columns_;
  // The packed names of the categorical and ordinal columns whose every
  // name is short and that have at most kLineValues of them,
  // kLineValues words per column side by side (unused words 0), and their
  // numbers (0 for the other columns): a wide row reads them in order
  // instead of each column's own lists.
  static constexpr std::size_t kLineValues = 8;
  static constexpr std::size_t kLineNameLength = 7;  // the longest packed name
  std::vector<std::uint64_t> lines_;
  std::vector<std::uint8_t> lineCount_;
};

}  // namespace Ondrel

#endif
