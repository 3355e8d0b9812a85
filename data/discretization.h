// Discretisation: cut points for the continuous attributes of a learning
// sample, from each attribute's values and the class values of the same
// rows.
//
// The learning sample's setIntervals runs a Discretization, which does all
// of its work in its constructor: for every selected attribute that is
// continuous (or already discretised), in column order, it copies the
// attribute's column and the class column into a two-column sample, asks the
// discretiser of the method code for cut points and stores them in the
// attribute, which becomes discretised.  With the verbosity switch D it
// prints "\n Intervals att: <position + 1>: <cut points>".
//
// Samples whose rows all have one value per attribute are discretised
// without the two-column samples: each column is sorted once as an array of
// (value, class value, row), or its order is read from the sorted columns of
// a larger set of rows (SortedColumns), and the discretisers read the sorted
// values and class codes; the cut points are the same.
//
// The two-column sample holds the values as read (a missing value is the
// largest single-precision real, so it sorts last and counts as a value) and
// the class codes; each discretiser sorts its rows at construction, by value
// and then by class.  The discretisers, by method code:
//   1        equal width: m = rows / 5 intervals (the rows with a missing
//            value counted) between the smallest and the largest present
//            value, m - 1 cut points first + i * width (single precision),
//            none when m < 2 or no value is present;
//   10       equal frequency: m = rows / 5 groups of planned sizes (the
//            first rows % m groups one row larger); after each group but the
//            last the cut point lies midway between the group's last value
//            and the next different value (the value itself when none
//            follows); none when m < 2;
//   4, 7, 18 the recursive two-way splitter scored by class entropy
//            (EntropyAttributeDiscretization);
//   other    "discr method not implemented yet", and the process ends.
#ifndef ONDREL_DATA_DISCRETIZATION_H
#define ONDREL_DATA_DISCRETIZATION_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "data/codes.h"
#include "data/sample.h"
#include "data/verbosity.h"
#include "foundation/container.h"

namespace Ondrel {

class AttributeDiscretization {
 public:
  using node = MLSample<float>::node;

  // Keeps the two-column sample (borrowed) and sorts its rows; k = -1 stands
  // for 5.  A k of 0 or below writes "Error in
  // IterativeDiscretization::IterativeDiscretization()" and ends the
  // process.
  AttributeDiscretization(MLSample<float>* sample, int k);
  virtual ~AttributeDiscretization() = default;
  AttributeDiscretization(const AttributeDiscretization&) = delete;
  AttributeDiscretization& operator=(const AttributeDiscretization&) = delete;

  // Finds the cut points of the rows from first through last (two null
  // nodes: the whole sample) and appends them to the cut-point list.
  virtual void discretization(node* first, node* last) = 0;

  // The cut points found (still owned by the discretiser).
  Container<float, list>* GetIntervals() const { return cutPoints_.get(); }
  // The cut points, handed to the caller.
  Container<float, list>* releaseIntervals() { return cutPoints_.release(); }

 protected:
  // The column-0 value of a row.
  static float valueOf(node* row) { return (*row->element)[0]; }

  MLSample<float>* sample_;
  std::unique_ptr<Container<float, list>> cutPoints_;
  int k_;
};

class SameWidthAttributeDiscretization : public AttributeDiscretization {
 public:
  SameWidthAttributeDiscretization(MLSample<float>* sample, int k);
  void discretization(node* first, node* last) override;

 private:
  int m_;
};

class SameFrequencyAttributeDiscretization : public AttributeDiscretization {
 public:
  SameFrequencyAttributeDiscretization(MLSample<float>* sample, int k);
  void discretization(node* first, node* last) override;

 private:
  int m_;
};

// The recursive two-way splitter.  A part of the sorted rows from first to
// last is cut at its best cut row (getCutPair); the left part, up to the cut
// row, is split first, then the cut point, midway (in double precision)
// between the cut row's value and the next row's, is appended unless it
// equals the last one appended, then the right part is split when it holds
// more than two rows.  The cut points come out in ascending order.
//
// A candidate cut row p of a part lies more than k rows after its first row
// and more than k rows before its last row, and its value differs from the
// next row's.  Scores come from getMargen1 (the whole class column, no cut)
// and getMargen2 (a cut after row p of the whole class column); the lowest
// score wins, the leftmost among equal ones, and only when it is strictly
// below the class column's score (in the top call, below the largest
// single-precision real).
class IterativeDiscretization : public AttributeDiscretization {
 public:
  IterativeDiscretization(MLSample<float>* sample, bool flag1, bool flag2, bool flag3, int k);

  void discretization(node* first, node* last) override;
  // Here -1.
  virtual double getJointMeasure(node* first, node* cut, node* last);
  virtual double getMeasure(node* first, node* last);
  // Here each writes "IterativeDiscretization::getMargen2, not implemeted"
  // and ends the process.
  virtual double getMargen2(MLSample<int>* classColumn, int position);
  virtual double getMargen1(MLSample<int>* classColumn);

  // The best cut row between first and last, or null: every candidate
  // scored by getMargen2 on the class column of the whole sample, copied
  // again for this call.
  virtual node* getCutPair(node* first, node* last, bool top);

 protected:
  // The class column of the whole sample as a one-column sample of codes
  // (the caller frees it).  A continuous class ends the process with a
  // message naming it.
  MLSample<int>* classColumn();
  // The 0-based position of a row of the sample.
  int positionOf(node* row) const { return position_.at(row); }
  node* rowAt(int position) const { return rows_[static_cast<std::size_t>(position)]; }
  int rowCount() const { return static_cast<int>(rows_.size()); }

  bool flag1_, flag2_, flag3_;
  node* lastCut_ = nullptr;
  node* lastRead_ = nullptr;

 private:
  std::vector<node*> rows_;
  std::unordered_map<node*, int> position_;
};

// The splitter with the class-entropy scores.  E(S) is the class entropy of
// a sample S of class codes (getEntropy, in bits, single precision); K is
// the class column of the whole sample, of N rows, k the number of class
// values occurring in it, and a cut after row p makes L = rows 0 .. p and R
// = rows p + 1 .. N - 1 of K, with k1 and k2 class values occurring.
//   getMargen1(K)    = E(K)
//   getMargen2(K, p) = (|L| E(L) + |R| E(R)) / N + log2(t) / N
//                      + k1 E(L) / N + k2 E(R) / N,  t = floor(3^(k - 2)),
// so a class column of one value scores minus infinity everywhere.
//
// Since every score depends on p alone, getCutPair scores each candidate
// once, from running class counts over the sorted rows, and finds the best
// of a part with a tree of minima: the same cuts, without copying and
// counting sub-samples for every candidate.
class EntropyAttributeDiscretization : public IterativeDiscretization {
 public:
  EntropyAttributeDiscretization(MLSample<float>* sample, bool flag1, bool flag2, bool flag3,
                                 int k)
      : IterativeDiscretization(sample, flag1, flag2, flag3, k) {}

  void discretization(node* first, node* last) override {
    IterativeDiscretization::discretization(first, last);
  }
  double getMargen2(MLSample<int>* classColumn, int position) override;
  double getMargen1(MLSample<int>* classColumn) override;
  node* getCutPair(node* first, node* last, bool top) override;

  // The score of a cut from its parts' sizes, entropies and occurring class
  // values.
  static double splitScore(int leftRows, double leftEntropy, int rightRows, double rightEntropy,
                           int rows, int classValues, int leftValues, int rightValues);

 private:
  struct Scores;
  void prepare();

  std::shared_ptr<Scores> scores_;
};

// The continuous columns of a set of rows, each sorted once as the
// discretisation sorts a column of a training part (by value, then by the
// class value, equal ones in row order), for the parts made of some of these
// rows in the same order (MLSample::leaveSortedColumns): a part's order of a
// column is the whole order without the rows it lacks, so its discretisation
// neither copies nor sorts its rows, and its value codes are read down each
// column beside the cut points.  A column with a NaN, or any column when the
// class column has one, is left unsorted (the order of such rows depends on
// the rows compared): the parts sort it themselves.
class SortedColumns {
 public:
  // The rows' continuous and discretised columns (by the schema) sorted with
  // the class at the position.
  SortedColumns(Sample<float>& rows, ListOfAttributes& schema, int classPosition);

  int rows() const { return rows_; }
  int classPosition() const { return classPosition_; }
  // The positions of the rows in the sorted order of the column at the
  // position, or null when it is not sorted.
  const std::vector<int>* order(int position) const;

  // The column copies of the value codes of a part's rows under its schema,
  // those that ColumnCodes(rows, schema) makes, with each discretised column
  // read down its sorted order beside its cut points (in ascending order)
  // instead of looking each value up.  Null when the part was left no sorted
  // columns, has a continuous attribute, one discretised without cut points
  // or a row of another length: its own coding reports those.
  static std::unique_ptr<ColumnCodes> codesOf(MLSample<float>& part);

 private:
  int rows_ = 0;
  int classPosition_ = -1;
  std::vector<std::vector<int>> orders_;  // by position; empty: not sorted
};

// The whole discretisation of a learning sample of reals.
class Discretization {
 public:
  // Discretises the selected continuous and discretised attributes of the
  // sample with the method code (the flag is not used) and the class
  // position.
  Discretization(MLSample<float>* sample, DiscMode mode, bool flag, VerbosityClass verbosity,
                 int classPosition);

  // The cut points of a two-column sample by the method code, handed to
  // the caller.
  Container<float, list>* SetIntervals(MLSample<float>* twoColumns);

 private:
  int classPosition_;
  DiscMode mode_;
  bool flag1_ = false, flag2_ = false, flag3_ = false;
};

}  // namespace Ondrel

#endif
