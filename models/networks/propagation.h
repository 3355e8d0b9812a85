// The collect pass of a junction tree on flat arrays.
//
// Made from a junction tree whose cliques each hold a single table, it
// answers a class query with the numbers of the full propagation: every
// clique's table with the evidence entered, multiplied in arc order by the
// messages of the cliques below it, each message the table summed onto the
// nodes of its separator in the table's own order, and last the first
// clique's table summed onto the class and normalised.  Only cells that
// agree with the evidence are computed: the others are 0 in the full
// propagation, stay 0 through products with finite values and add nothing
// to a sum, so the results are the same bit for bit while every value met
// is finite (the query gives up otherwise).  The distribute pass changes
// nothing in the first clique, so it is not run.
//
// The arrangement for one clique depends only on which of its variables
// are observed; it is worked out once per clique and pattern, then reused.
#ifndef ONDREL_MODELS_PROPAGATION_H
#define ONDREL_MODELS_PROPAGATION_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/graphs/clique.h"
#include "models/graphs/graph.h"
#include "models/networks/junction_shape.h"
#include "probability/table.h"
#include "probability/varstable.h"

namespace Ondrel {

class FastPropagation {
 public:
  enum Outcome {
    done,       // the distribution is in the output
    zeroTotal,  // the class scores add up to 0
    fallBack    // the full propagation must answer
  };

  // Null when the tree does not have the needed form: a clique whose
  // potential is not one table over distinct variables, a message whose
  // receiving table does not hold all its variables, or a first clique
  // whose table does not hold the class.
  static FastPropagation* make(Tree<Separator, Clique>* tree, Set<Clique, ListOfPointers>* cliques,
                               int classPosition);

  // A leaf of a star-shaped tree: a clique over the class and one more
  // variable, below the first clique, sending the class alone.  Its
  // messages are kept from `offset` on in the star's message array.
  struct Leaf {
    int var = 0;
    int size = 0;
    std::size_t offset = 0;
  };

  // The messages of such a leaf for a class of k values and a variable of
  // `size` values, whose table cell for class c and value x is cell(c, x):
  // for each value x in order the k cells of that value (the other cells of
  // the sum are 0 once x is observed), then, for a missing value, the k
  // sums over the values in order.  Appended to `messages`; false when one
  // is not finite.
  template <class Cell>
  static bool appendLeafMessages(int k, int size, Cell cell, std::vector<double>& messages) {
    for (int v = 0; v <= size; v++) {
      for (int c = 0; c < k; c++) {
        double m;
        if (v < size) {
          m = cell(c, v);
        } else {
          m = cell(c, 0);
          for (int x = 1; x < size; x++) m = m + cell(c, x);
        }
        if (!std::isfinite(m)) return false;
        messages.push_back(m);
      }
    }
    return true;
  }

  // A star made without its junction tree: the first clique's table (a
  // single table holding the class), and the leaves in arc order with their
  // messages as appendLeafMessages lays them out.  It answers as make()
  // would over the tree of those cliques; null when the table does not have
  // the needed form.
  static FastPropagation* makeStar(VarsTable<double>* rootTable, int classPosition,
                                   std::vector<Leaf> leaves, std::vector<double> messages);

  // The memory make() takes over a junction tree of the shape whose
  // cliques hold one table each, clique i's over the variables tables[i]
  // (their numbers of values in `values`, by position; empty for a clique
  // whose potential is not one table), and the kernels of the queries
  // (kernelsBytes), planned in order.  False where make() gives no flat
  // propagation for such a tree, with what make() takes before it gives up
  // made and freed again.
  static bool plan(detail::TablePlan* plan, const JunctionShape& shape,
                   const std::vector<std::vector<int>>& tables, const std::vector<int>& values,
                   int classPosition);
  // The same for makeStar over a first clique's table over the variables
  // `root` and `leaves` leaves whose messages take `messageCells` reals.
  static void planStar(detail::TablePlan* plan, const std::vector<int>& root,
                       const std::vector<int>& values, int classPosition,
                       std::size_t leaves, std::size_t messageCells);

  // A pattern of observed values whose consistent cells (see Kernel) are at
  // most this many has their maps laid out.
  static constexpr int kLargestMappedKernel = 4096;

  // The number of class values.
  int getClassSize() const { return classSize_; }

  // The normalised class distribution for one value code per attribute
  // position (a code equal to the number of values: not observed), written
  // into out.  With rescale, every message and every running product is
  // scaled by a power of two that keeps it away from underflow (the
  // normalised result is then that of exact arithmetic without underflow,
  // no longer the same bits).  Without rescale, a star whose running
  // products have all come to 0 answers zeroTotal at once, without reading
  // the codes further on: the rescaled query that follows a zeroTotal reads
  // them all.
  Outcome posterior(const int* codes, double* out, bool rescale);

 private:
  // The arrangement of a clique's table for one pattern of observed
  // variables.  The consistent cells are the cells of the unobserved
  // dimensions, in row-major order, read past the observed part.  When
  // there are few of them, the maps below are laid out once; otherwise
  // (`streamed`) the same cells are walked in the same order from the
  // strides alone, so that a pattern with many unobserved values takes no
  // memory in proportion to the table.
  struct Kernel {
    std::uint32_t mask = 0;
    int subSize = 0;
    bool streamed = false;
    std::vector<int> subOffset;          // per consistent cell: offset past the observed part
    std::vector<std::vector<int>> inMap;  // per incoming message: its cell for each cell
    int outSize = 0;                     // cells of the message (or of the class marginal)
    std::vector<int> outStart;           // outSize + 1 entries into outTerms
    std::vector<int> outTerms;           // cells added, in the order of the sum
    // The walks of a streamed kernel: the unobserved dimensions' sizes and
    // strides in the table, each incoming message's strides along them, and
    // the kept and summed dimensions of the outgoing sum with their strides
    // among the consistent cells.
    std::vector<int> freeSizes;
    std::vector<long long> freeStrides;
    std::vector<std::vector<long long>> inStrides;
    std::vector<int> keptSizes, summedSizes;
    std::vector<long long> keptStrides, summedStrides;
    // A clique that receives no message sends what its observed values
    // alone decide: the messages already worked out, by observed offset
    // (state 0 not yet, 1 finite, 2 not finite).
    std::vector<double> known;
    std::vector<char> knownState;
  };

  struct Factor {
    std::vector<int> vars;
    std::vector<int> sizes;
    std::vector<int> strides;
    std::vector<double> cells;
    std::vector<int> children;  // cliques whose messages come in, in arc order
    std::vector<int> kept;      // dimensions of the outgoing message, ascending
    bool sends = false;         // the outgoing message holds a table
    std::vector<Kernel> kernels;
    std::vector<double> work;
    std::vector<double> message;
    const double* sent = nullptr;  // the message of the current query
  };

  // The observed dimensions of a factor's table in a coded row, as a mask,
  // and the offset of their values in its cells; false when a code lies
  // outside its variable's values and the missing code.
  static bool observedPattern(const Factor& f, const int* codes, std::uint32_t* mask,
                              long long* offset);
  Kernel& kernelFor(int f, std::uint32_t mask);
  void buildKernel(int f, Kernel& k);
  // The steps of a query on one clique's table through a kernel: its
  // consistent cells into w; w multiplied by the incoming message m (the
  // `incoming`-th); w summed into the outgoing message o, every sum written
  // (false when one is not finite).
  static void gather(const Kernel& k, const double* cells, double* w);
  static void multiplyBy(const Kernel& k, std::size_t incoming, double* w, const double* m,
                         bool rescale);
  static bool sumOut(const Kernel& k, const double* w, double* o);

  // The bookkeeping of a factor over `dimensions` variables, as the
  // allocator takes it.
  static long double factorBytes(std::size_t dimensions);
  // The kernels the queries make for a factor over the variables `vars`
  // (of `sizes` values) that receives `incoming` messages and sends its
  // `kept` variables (nothing when `sends` is off), the class unobserved:
  // one for every pattern of its other variables observed or missing when
  // they are at most four, else the one where all are observed; with the
  // messages a leaf keeps (`leaf`) for the rows without a missing value, and
  // for the other patterns where they are few.
  static long double kernelsBytes(const std::vector<int>& vars, const std::vector<int>& sizes,
                                  int classPosition, const std::vector<int>& kept, bool sends,
                                  std::size_t incoming, bool leaf);

  // The factor of one clique's table; false when it is not over distinct
  // variables.
  static bool factorOf(VarsTable<double>* table, Factor& f);
  // The first clique as the one the class is read from; false when its
  // table does not hold the class.
  bool setClassFactor(int classPosition);

  // Star-shaped trees (every other clique a leaf below the first one,
  // over the class and one more variable, sending the class alone): the
  // messages of each leaf for every value of its variable (the last one for
  // a missing value), worked out at the start.  Only the first leaf stays
  // a child of the first clique: its message stands for the layout of all.
  bool makeStar();
  Outcome starPosterior(const int* codes, double* out, bool rescale);
  Outcome finish(const int* codes, double* out);

  std::vector<Leaf> leaves_;
  std::vector<double> starMessages_;
  bool star_ = false;

  std::vector<Factor> factors_;
  std::vector<int> order_;  // children before parents; the first clique last
  int classSize_ = 0;
  int classDim_ = -1;       // the class's dimension in the first clique's table
};

}  // namespace Ondrel

#endif
