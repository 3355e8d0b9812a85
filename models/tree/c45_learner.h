// The decision-tree learner: its problem files, the tree it grows, the
// descent of a case through a tree, the binary dumps and the text listing.
//
// The learner reads its problem as two texts.  The decision-tree classifier
// (models/tree/c45.h) writes them as files beside the data file and hands the
// learner the texts it wrote (readNames, readCases); GetNames and GetData
// read them from the files:
//
//   attribute description file (the data file's name with the extension
//   "name"): the class names on the first line, then one line per attribute,
//   its name, a colon and its value names, or "continuous", "ignore" or
//   "discrete N":
//       0, 1.
//       colour: 0, 1, 2.
//       weight: continuous.
//   A '|' starts a comment up to the end of the line; a backslash makes the
//   next character part of the name; a point ends a name only when a blank,
//   a tab, a line feed or a '|' follows it.
//
//   case file (the data file's name with the extension "ttt"): one case per
//   line, the attribute values in the order of the description file and the
//   class last, separated by commas, "?" for a missing value.
//
// Every table of the learner lives in one TreeLearner object.  Each tree is
// learned by a fresh object, so nothing of an earlier tree (tables, counts of
// messages) reaches the next one.
//
// Codes inside the learner: classes 0..MaxClass in the order of the first
// line; the values of a discrete attribute 1..MaxAttVal[a] in the order of
// its line, 0 for a missing value; a missing real is a quiet NaN (so that any
// real read from a case file, -999 included, is a value).
#ifndef ONDREL_MODELS_C45_LEARNER_H
#define ONDREL_MODELS_C45_LEARNER_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/tree/c45_sort.h"

namespace Ondrel {

// One cell of a case description: a discrete value code or a real.
union _attribute_value {
  std::int32_t code;
  float real;
};

// The real of a missing continuous value.
inline float missingTreeReal() { return std::numeric_limits<float>::quiet_NaN(); }
inline bool isMissingTreeReal(float v) { return std::isnan(v); }

// One node of a decision tree.
struct _tree_record {
  enum Kind { leaf = 0, discreteTest = 1, thresholdTest = 2, subsetTest = 3 };

  int kind = leaf;
  int majorityClass = 0;      // the first class of largest weight
  float caseWeight = 0;       // weight of the cases that reached the node
  std::vector<float> classWeights;  // per class
  float errorWeight = 0;      // leaf: weight not of its class; test: sum of branches
  int testAttribute = 0;
  int branchCount = 0;
  float threshold = 0;
  float thresholdLow = 0;
  float thresholdHigh = 0;
  // The value sets of a subset test, one bit per value, per branch 1..n
  // (index 0 unused).  No tree of the programs has one.
  std::vector<std::vector<unsigned char>> valueSets;
  // Branches 1..branchCount (index 0 unused).  A collapsed test is a leaf
  // that keeps its branches.
  std::vector<std::unique_ptr<_tree_record>> children;
};

// Special status of an attribute of the description file.
enum TreeAttributeStatus : char { plainAttribute = 0, ignoredAttribute = 1, boundedDiscrete = 2 };

class TreeLearner {
 public:
  TreeLearner();
  ~TreeLearner();
  TreeLearner(const TreeLearner&) = delete;
  TreeLearner& operator=(const TreeLearner&) = delete;

  // --- reader --------------------------------------------------------------

  // The attribute description file; set before GetNames.  The dumps are
  // written to this name followed by their suffix.
  std::string FileName;

  // Reads the attribute description file named by FileName.
  void GetNames();
  // Reads an attribute description file's text, as GetNames reads the file.
  void readNames(std::string text);
  // Reads every case of the case file into Item and sets MaxItem.
  void GetData(const std::string& caseFile);
  // Reads every case of a case file's text, as GetData reads the file.
  void readCases(std::string text);
  // Takes rows x width cells as the cases, when reading the text of their
  // codes would give them: width MaxAtt + 2, every attribute discrete with
  // the value names "0", "1", ... and its cells 0 ("?") to MaxAttVal (value
  // names code + 1), the class names "0", "1", ... and the class cells
  // 0..MaxClass.  `high`, when given, holds the largest cell of each column
  // (the cells are then known not to be negative).  False, with nothing
  // changed, when they are not such cells; the text must then be read.
  bool adoptCases(std::unique_ptr<_attribute_value[]> cells, std::size_t rows,
                  std::size_t width, const std::int32_t* high = nullptr);
  // Whether the cases came from adoptCases.
  bool casesAdopted() const { return casesAdopted_; }

  // Reads names from a text held in memory.
  class NameSource {
   public:
    explicit NameSource(std::string text)
        : text_(std::move(text)), at_(text_.data()), end_(text_.data() + text_.size()) {}
    NameSource(const NameSource&) = delete;
    NameSource& operator=(const NameSource&) = delete;
    int get() { return at_ < end_ ? static_cast<unsigned char>(*at_++) : -1; }
    int peek() const { return at_ < end_ ? static_cast<unsigned char>(*at_) : -1; }
    // Moves past the characters for which plain[c] holds and returns where
    // they began.
    const char* skipPlain(const bool* plain) {
      const char* from = at_;
      while (at_ < end_ && plain[static_cast<unsigned char>(*at_)]) ++at_;
      return from;
    }
    const char* position() const { return at_; }
    const char* end() const { return end_; }
    void rewind(const char* to) { at_ = to; }

   private:
    std::string text_;
    const char* at_;
    const char* end_;
  };
  // The next name into name; false at the end of the text (Delimiter then
  // 255, name unchanged).  Delimiter becomes the character that ended the
  // name: ':', ',', '\n' (also after a comment), '.' or 255.
  bool ReadName(NameSource& in, std::string& name);
  // ReadName, giving a name of plain characters as a view of the text
  // itself and any other one as a view of scratch.
  bool ReadNameView(NameSource& in, std::string_view* name, std::string& scratch);
  // Reads one case into the cells; false when no name is left.
  bool GetDescription(NameSource& in, _attribute_value* cells);

  // The index of the first of names[first..last] equal to text, or first - 1.
  static int Which(std::string_view text, const std::vector<std::string>& names, int first,
                   int last);

  // Writes the message of an error type with a name and a value: type 0
  // ends the process; the others are counted, and the eleventh message of
  // this learner ends it with "Error limit exceeded".
  void Error(int type, const std::string& name, const std::string& value);

  // The value of a discrete attribute's text: its index among the value
  // names, 0 for "?"; a name not among them gives the message of type 4 (or,
  // for a bounded attribute, a new value).
  std::int32_t discreteValue(int attribute, std::string_view text);
  // discreteValue of the decimal text of a code.
  std::int32_t discreteValueOfCode(int attribute, int code);
  // The value of a continuous attribute's text (the message of type 4 when
  // the text is not entirely a number).
  float continuousValue(int attribute, std::string_view text);

  std::vector<std::string> ClassName;  // 0..MaxClass
  int MaxClass = -1;
  std::vector<std::string> AttName;  // 0..MaxAtt
  int MaxAtt = -1;
  // Per attribute, the value names at 1..MaxAttVal[a]; index 0 holds the
  // bound's text for a bounded attribute.
  std::vector<std::vector<std::string>> AttValName;
  std::vector<int> MaxAttVal;  // 0 for a continuous or ignored attribute
  std::vector<char> SpecialStatus;
  std::vector<int> bound;  // the bound of a bounded attribute
  int MaxDiscrVal = 2;
  std::vector<_attribute_value*> Item;  // 0..MaxItem
  int MaxItem = -1;
  int Delimiter = 0;
  int messageCount = 0;

  // Cells of case i: Item[i][0..MaxAtt], the class in Item[i][MaxAtt + 1].
  int classOf(int i) const { return Item[static_cast<std::size_t>(i)][MaxAtt + 1].code; }
  // Whether a discrete attribute's value names are "0", "1", ... in order.
  bool hasIndexNames(int a) const { return canonical_[static_cast<std::size_t>(a)] != 0; }
  bool isDiscrete(int a) const {
    return MaxAttVal[static_cast<std::size_t>(a)] > 0 ||
           SpecialStatus[static_cast<std::size_t>(a)] == boundedDiscrete;
  }

  // --- growing -------------------------------------------------------------

  // Grows the tree of the loaded cases with a tree-growing mode into Raw,
  // saves it with the suffix ".unpruned" and copies it into Pruned.
  void OneTree(int mode);

  std::unique_ptr<_tree_record> Raw;
  std::unique_ptr<_tree_record> Pruned;
  // Whether OneTree makes Pruned a copy of Raw, or hands the grown tree
  // itself to Pruned (Raw is then empty).  They differ only in the branches
  // that a collapsed test keeps, which the descent, the dumps and the
  // listing never visit: each stops at a leaf.
  bool copyGrownTree = true;

  // Frees the cases and the working tables of growing; the names, the
  // counts and both trees stay, which is all that scores need.
  void releaseCases();

  // Whether growing may count a run of discrete attributes through one
  // pointer stepping over tables of one size; the tree is the same.
  bool strideCounting = true;
  // Whether that counting may take sixteen tables at a time, and grouping
  // look for a branch's cases sixteen at a time, with the processor's vector
  // instructions where it has them; the tree is the same.
  bool vectorSteps = true;
  // Whether the measures of a discrete attribute may share the logarithms
  // of equal weights (each value's weight is also the total of its classes'
  // weights); the tree is the same.
  bool shareLogs = true;

  int MINOBJS = 2;
  bool GAINRATIO = true;
  bool SUBSET = false;
  int TRIALS = 10;

  // Gain modes choose an attribute by gain ratio; the others by the error
  // rate against a bound.
  static bool isGainMode(int mode) { return mode == 1 || mode == -1 || mode == -3 || mode == -5; }

  // --- trees ---------------------------------------------------------------

  // Class weights of a description in a tree: the weighted descent from the
  // root with weight 1 (MaxClass + 1 entries).
  std::vector<double> getClassFrequencies(const _attribute_value* cells,
                                          const _tree_record* tree) const;
  void Classify(const _attribute_value* cells, const _tree_record* node, float weight,
                std::vector<float>& classSum) const;

  static std::unique_ptr<_tree_record> CopyTree(const _tree_record* tree);

  // Writes FileName followed by the suffix: a line feed, then the tree in
  // preorder.  The file is written whole under a name of its own and
  // renamed into place, so that it never holds a part of a dump.  A file
  // that cannot be written is the message of type 0 with the value " for
  // writing: " and why (as ReplaceWholeFile tells it); a field that does not
  // fit its two bytes ends the process with a message.
  void SaveTree(const _tree_record* tree, const std::string& suffix);
  // Writes the bytes of the last SaveTree again, to FileName followed by
  // the suffix: SaveTree of the same tree, unchanged since.
  void writeDump(const std::string& suffix);

  // The text listing, through printf.
  void PrintTree(const _tree_record* tree);

 private:
  // reader
  void readWholeFile(const std::string& file, std::string* text);
  void indexValues(int attribute);
  std::vector<char> canonical_;  // value names are "0", "1", ... in order
  std::vector<std::unordered_map<std::string, int>> valueIndex_;
  bool classCanonical_ = false;
  bool casesAdopted_ = false;
  std::string lastDump_;  // the bytes of the last dump
  std::unordered_map<std::string, int> classIndex_;
  // The cells of every case, one block (left uninitialised until read).
  std::unique_ptr<_attribute_value[]> cells_;
  std::size_t cellCount_ = 0;

  // growing
  void InitialiseTreeData();
  void InitialiseWeights();
  std::unique_ptr<_tree_record> FormTree(int first, int last, int mode);
  void EvaluateDiscreteRun(int from, int first, int last);
  // rangeWeight is CountItems(first, last) for the present order of the
  // range (cases, the node's weight, was summed before any reordering).
  void EvalDiscreteAtt(int a, int first, int last, float cases, float rangeWeight, int mode);
  void EvalContinuousAtt(int a, int first, int last, int mode);
  float ComputeGain(double baseInfo, float unknownRate, int values, float known,
                    const float* freq, const float* valFreq) const;
  float ComputeRisk(int values, float known, const float* freq, const float* valFreq) const;
  float TotalInfo(const float* v, int from, int to) const;
  float TotalRisk(const float* v, int from, int to) const;
  float DiscrKnownBaseInfo(float known, int values, const float* freq) const;
  float Worth(float info, float gain, float averageGain) const;
  // Gain[a] and Info[a] of a discrete attribute as ComputeGain,
  // DiscrKnownBaseInfo and TotalInfo work them, with each logarithm of a
  // value's weight, of the node's weight and of its class weights taken once.
  void discreteMeasures(int a, float cases, float known, const float* freq,
                        const float* valFreq);
  // The node under evaluation: its weight and class weights, and their
  // logarithms once taken.
  float nodeCases_ = 0;
  double nodeCasesLog_ = 0;
  bool nodeCasesLogged_ = false;
  std::vector<double> classLog_;
  std::vector<char> classLogged_;
  std::vector<double> valueLog_;
  std::vector<char> valueLogged_;
  float CountItems(int first, int last) const;
  void setBranchKeys(const _tree_record* node, int first, int last);
  int Group(int v, int first, int last);
  void Swap(int a, int b);
  std::unique_ptr<_tree_record> Leaf(const float* classFreq, int nodeClass, float cases,
                                     float errors) const;
  float GreatestValueBelow(int a, float bound) const;
  bool thresholdSeparates(int a, float threshold, int first, int last) const;

  bool AllKnown = true;
  bool MultiVal = true;
  std::vector<int> Tested;
  std::vector<float> Gain, Info, Bar, EmpRisk, UnknownRate;
  std::vector<float> Weight;
  std::vector<float> ClassFreq;
  // Frequencies of the discrete attributes, evaluated together: for
  // attribute a, freq_[freqAt_[a] + v * (MaxClass + 1) + c] is the weight of
  // value v and class c, valFreq_[valAt_[a] + v] the weight of value v.
  std::vector<std::size_t> freqAt_, valAt_;
  // When not 0, freqAt_[a] is a * freqStride_ for every attribute: a run of
  // attributes is counted through one pointer that steps by the stride.
  std::size_t freqStride_ = 0;
  bool vectorCounts_ = false;
  bool vectorGroups_ = false;
  std::vector<float> freq_, valFreq_;
  std::vector<char> evaluated_;  // frequencies of the current node are ready
  std::vector<int> runScratch_;
  // Frequencies of the attribute under evaluation (continuous), values 0..2.
  std::vector<float> contFreq_;
  std::vector<float> contValFreq_;
  // Branch of each case position under the node being split.
  std::vector<int> key_;
  // Known values of each continuous attribute over all cases, ascending,
  // each once.
  std::vector<std::vector<float>> knownValues_;
  // The cases of a range while a continuous attribute is evaluated: the
  // value and the case's place in the range before sorting.
  using SortCell = detail::TreeSortCell;
  std::vector<SortCell> sortCells_, radixSpare_;
  std::vector<_attribute_value*> rangeItems_;
  std::vector<float> rangeWeights_;
  std::vector<int> rangeClasses_;
  // No case has a missing value and every count is exact in single
  // precision: every weight stays 1, so sums do not depend on the order of
  // the cases, and sorting may use any method.
  bool orderFree_ = false;
  // log2 of the whole numbers below its size.
  std::vector<double> log2Table_;
  float log2TableLimit_ = 0;  // its size
  double log2Weight(float v) const;

  // printing
  void Show(const _tree_record* node, int depth);
  void ShowBranch(int depth, const _tree_record* node, int v);
  int MaxLine(const _tree_record* node) const;
  void Indent(int depth, const char* bar) const;
  int Subtree = 0;
  std::vector<const _tree_record*> Subdef;
};

}  // namespace Ondrel

#endif
