/*
 * Works out the class posterior of a junction tree on flat arrays. make copies each clique's
 * single table into a Factor with row-major strides, links each child to its parent through the
 * separators, and orders the cliques children first from the first clique, which must hold the
 * class. For each query, posterior walks that order: it takes the table cells consistent with the
 * observed codes (a code equal to the dimension size means missing), multiplies in the children's
 * messages, and sums out to a message over the kept variables. finish then reads the class
 * marginal from the first clique. Index maps are built per clique and per pattern of observed
 * dimensions on first use and kept. A star of two-variable leaves around the first clique is
 * turned into stored message rows, so that a query multiplies one row per leaf.
 */
#include "models/networks/propagation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "foundation/numbers.h"
#include "probability/potential.h"

namespace Ondrel {

namespace {

using std::size_t;

// Scales the values by a power of two so that the largest lies in [1, 2);
// nothing when the largest is 0.  Only used to rescue underflowing scores.
void rescaleToUnit(double* v, int n) {
  double largest = 0;
  for (int i = 0; i < n; i++)
    if (v[i] > largest) largest = v[i];
  // NaN entries never pass the comparison above; an infinite or zero largest leaves every value
  // unchanged.
  if (!(largest > 0) || !std::isfinite(largest)) return;
  // Example: a largest value of 12 has ilogb 3, so every value is multiplied by 2^-3 and 12
  // becomes 1.5. A power of two changes only exponents, so the ratios between the values are kept
  // unless one of them underflows.
  const double factor = std::ldexp(1.0, -std::ilogb(largest));
  for (int i = 0; i < n; i++) v[i] = v[i] * factor;
}

// With rescale on, scores drifting far from 1 are brought back to [1, 2)
// at once.
inline void rescueDrift(double* w, int n, bool rescale) {
  if (!rescale) return;
  double largest = 0;
  for (int t = 0; t < n; t++)
    if (w[t] > largest) largest = w[t];
  // Scores inside [2^-256, 2^256] are left alone, so most products are never rescaled.
  if (largest > 0 && (largest < 0x1p-256 || largest > 0x1p256)) rescaleToUnit(w, n);
}

// Multiplies the scores by a message read through a map, then rescueDrift.
inline void multiplyIn(double* w, int n, const double* m, const int* map, bool rescale) {
  // map[t] is the message cell that matches consistent cell t, so a message over fewer variables
  // is repeated across the cells it does not distinguish.
  for (int t = 0; t < n; t++) w[t] = w[t] * m[map[t]];
  rescueDrift(w, n, rescale);
}

// Visits the coordinates of the listed dimensions in row-major order (the
// last one fastest), calling onCell with the running offset made of the
// given strides.
template <class F>
void forEachCell(const std::vector<int>& sizes, const std::vector<long long>& strides, F onCell) {
  const size_t m = sizes.size();
  long long total = 1;
  for (int s : sizes) total *= s;
  // An empty size list gives total 1 and a single call at offset 0, which is how a kernel with no
  // free dimensions still visits its one cell; a zero size visits nothing.
  if (total <= 0) return;
  std::vector<int> at(m, 0);
  long long offset = 0;
  for (long long e = 0; e < total; e++) {
    onCell(offset);
    // Odometer step: the last coordinate moves first, and when it wraps, its stride times its size
    // is taken back and the coordinate to its left moves. With sizes {2,3} and strides {10,1} the
    // offsets are 0, 1, 2, 10, 11, 12.
    for (size_t j = m; j-- > 0;) {
      offset += strides[j];
      if (++at[j] < sizes[j]) break;
      offset -= strides[j] * sizes[j];
      at[j] = 0;
    }
  }
}

}  // namespace

// Returns null when the tree does not fit the flat form; fp frees the partial object then.
FastPropagation* FastPropagation::make(Tree<Separator, Clique>* tree,
                                       Set<Clique, ListOfPointers>* cliques, int classPosition) {
  if (tree == nullptr || cliques == nullptr || cliques->GetSize() == 0) return nullptr;
  std::unique_ptr<FastPropagation> fp(new FastPropagation());
  std::unordered_map<const void*, int> index;
  int n = 0;
  // Cliques are keyed by list node address, and a clique's position in the list becomes its factor
  // index, so index 0 is the first clique.
  for (auto* h = cliques->GetFirst(); h != nullptr; h = h->next) index.emplace(h, n++);
  fp->factors_.resize(static_cast<size_t>(n));

  int i = 0;
  for (auto* h = cliques->GetFirst(); h != nullptr; h = h->next, i++) {
    PotentialList* potential = h->element->getPotential();
    if (potential == nullptr || potential->GetSize() != 1) return nullptr;
    if (!factorOf(potential->GetFirst()->element, fp->factors_[static_cast<size_t>(i)]))
      return nullptr;
  }

  // The class is read from the first clique that holds it: it must be the
  // first clique, where the collect pass ends.
  {
    Node c(classPosition);
    auto* holder = cliques->findFinalElement(&c);
    if (holder != cliques->GetFirst()) return nullptr;
    if (!fp->setClassFactor(classPosition)) return nullptr;
  }

  std::vector<int> parentOf(static_cast<size_t>(n), -1);
  for (auto* p = tree->GetFirst(); p != nullptr; p = p->next) {
    Separator* s = p->element;
    auto a = index.find(s->getFirst());
    auto b = index.find(s->getSecond());
    if (a == index.end() || b == index.end()) return nullptr;
    // The second clique of a separator is the child; a child with two parents, or an arc into
    // clique 0, fails the build.
    if (parentOf[static_cast<size_t>(b->second)] >= 0 || b->second == 0) return nullptr;
    parentOf[static_cast<size_t>(b->second)] = a->second;
    Factor& from = fp->factors_[static_cast<size_t>(b->second)];
    Factor& to = fp->factors_[static_cast<size_t>(a->second)];
    to.children.push_back(b->second);
    if (s->getCommonNodes() == nullptr) return nullptr;
    // kept lists the child's dimensions that the separator shares; each must also be a variable of
    // the parent, or the parent's kernel could not place the message.
    for (size_t d = 0; d < from.vars.size(); d++) {
      Node v(from.vars[d]);
      if (s->getCommonNodes()->findElement(&v) == nullptr) continue;
      from.kept.push_back(static_cast<int>(d));
      bool covered = false;
      for (int w : to.vars)
        if (w == from.vars[d]) covered = true;
      if (!covered) return nullptr;
    }
    // A child sharing nothing with its parent sends no message and is skipped when the parent
    // multiplies.
    from.sends = !from.kept.empty();
  }

  // Children before parents, each clique's children in arc order.
  std::vector<std::pair<int, size_t>> stack;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  // Iterative depth-first walk: each stack entry pairs a clique with its next child to visit.
  // Reaching a clique twice fails the build, and cliques not reachable from clique 0 never enter
  // order_.
  stack.emplace_back(0, 0);
  seen[0] = 1;
  while (!stack.empty()) {
    auto& top = stack.back();
    Factor& f = fp->factors_[static_cast<size_t>(top.first)];
    if (top.second < f.children.size()) {
      const int c = f.children[top.second++];
      if (seen[static_cast<size_t>(c)]) return nullptr;
      seen[static_cast<size_t>(c)] = 1;
      stack.emplace_back(c, 0);
    } else {
      fp->order_.push_back(top.first);
      stack.pop_back();
    }
  }
  // One double per table cell is enough for any kernel, since a kernel's consistent cells and out
  // cells are never more than the table's cells.
  for (Factor& f : fp->factors_) {
    size_t largest = f.cells.size();
    f.work.assign(largest, 0.0);
    f.message.assign(largest, 0.0);
  }
  // star_ is true only when makeStar managed to rewrite the tree as a star; otherwise posterior
  // uses the general walk.
  fp->star_ = fp->makeStar();
  return fp.release();
}

bool FastPropagation::factorOf(VarsTable<double>* table, Factor& f) {
  Container<int, list>* variables = table->getVarList();
  if (variables == nullptr || table->getSize() <= 0) return false;
  for (auto* q = variables->GetFirst(); q != nullptr; q = q->next) f.vars.push_back(q->element);
  f.sizes = table->getDimensionSizes();
  // At most 24 dimensions, so each fits one bit of the 32-bit observed mask.
  if (f.vars.size() != f.sizes.size() || f.vars.size() > 24) return false;
  // A variable listed twice would give one code two dimensions, so such a table is refused.
  for (size_t a = 0; a < f.vars.size(); a++)
    for (size_t b = a + 1; b < f.vars.size(); b++)
      if (f.vars[a] == f.vars[b]) return false;
  f.strides.assign(f.sizes.size(), 1);
  // Row-major strides with the last dimension at 1: sizes {3,2,4} give strides {8,4,1}.
  for (size_t d = f.sizes.size(); d-- > 1;) f.strides[d - 1] = f.strides[d] * f.sizes[d];
  f.cells.assign(table->getCells(), table->getCells() + table->getSize());
  return true;
}

bool FastPropagation::setClassFactor(int classPosition) {
  Factor& root = factors_[0];
  for (size_t d = 0; d < root.vars.size(); d++)
    if (root.vars[d] == classPosition) classDim_ = static_cast<int>(d);
  if (classDim_ < 0) return false;
  // The first clique always sends its class dimension; that sum is the class marginal that finish
  // reads.
  root.kept.push_back(classDim_);
  root.sends = true;
  classSize_ = root.sizes[static_cast<size_t>(classDim_)];
  return true;
}

FastPropagation* FastPropagation::makeStar(VarsTable<double>* rootTable, int classPosition,
                                           std::vector<Leaf> leaves,
                                           std::vector<double> messages) {
  if (rootTable == nullptr || leaves.empty()) return nullptr;
  std::unique_ptr<FastPropagation> fp(new FastPropagation());
  // The first clique, and one leaf standing for all: a message over the
  // class alone, which is all the first clique's layout needs.
  fp->factors_.resize(2);
  if (!factorOf(rootTable, fp->factors_[0]) || !fp->setClassFactor(classPosition)) return nullptr;
  Factor& root = fp->factors_[0];
  Factor& leaf = fp->factors_[1];
  leaf.vars.push_back(classPosition);
  leaf.sizes.push_back(fp->classSize_);
  leaf.strides.push_back(1);
  leaf.kept.push_back(0);
  leaf.sends = true;
  root.children.push_back(1);
  root.work.assign(root.cells.size(), 0.0);
  root.message.assign(root.cells.size(), 0.0);
  fp->order_ = {1, 0};
  fp->leaves_ = std::move(leaves);
  fp->starMessages_ = std::move(messages);
  fp->star_ = true;
  return fp.release();
}

bool FastPropagation::makeStar() {
  const Factor& root = factors_[0];
  // Applies only when every clique other than the first is a direct child of it.
  if (factors_.size() < 2 || root.children.size() + 1 != factors_.size()) return false;
  const int classVar = root.vars[static_cast<size_t>(classDim_)];
  const int k = classSize_;
  // Every leaf sends the class alone; the room for their messages is taken
  // once.
  size_t room = 0;
  for (int c : root.children) {
    const Factor& F = factors_[static_cast<size_t>(c)];
    // Each child must be a leaf over exactly two variables, the class and one attribute, and must
    // send the class alone.
    if (!F.children.empty() || F.vars.size() != 2 || F.kept.size() != 1) return false;
    const int cd = F.kept[0];
    if (F.vars[static_cast<size_t>(cd)] != classVar) return false;
    // Each leaf takes (values + 1) × classes doubles: one row of k class entries per attribute
    // code, plus one row for the missing code. An attribute with 3 values under 2 classes takes 8.
    room += static_cast<size_t>(F.sizes[static_cast<size_t>(1 - cd)] + 1) * static_cast<size_t>(k);
  }
  starMessages_.reserve(room);
  leaves_.reserve(root.children.size());
  for (int c : root.children) {
    const Factor& F = factors_[static_cast<size_t>(c)];
    const int cd = F.kept[0];
    const int xd = 1 - cd;
    const int size = F.sizes[static_cast<size_t>(xd)];
    Leaf leaf;
    leaf.var = F.vars[static_cast<size_t>(xd)];
    leaf.size = size;
    leaf.offset = starMessages_.size();
    const long long classStride = F.strides[static_cast<size_t>(cd)];
    const long long valueStride = F.strides[static_cast<size_t>(xd)];
    const double* cells = F.cells.data();
    // If any leaf fails, star_ stays false and the factors are still whole, because they are freed
    // only after every leaf has succeeded.
    if (!appendLeafMessages(
            k, size,
            [=](int c2, int x) {
              // Reads the leaf's table at class c2 and value x through its own strides, whichever
              // order its two dimensions are in.
              return cells[static_cast<size_t>(c2 * classStride + x * valueStride)];
            },
            starMessages_))
      return false;
    leaves_.push_back(leaf);
  }
  // The leaves are answered from their messages alone from now on.
  for (int c : root.children) {
    Factor& F = factors_[static_cast<size_t>(c)];
    // Swapping with an empty vector releases the storage, which clear would keep.
    std::vector<double>().swap(F.cells);
    std::vector<double>().swap(F.work);
    std::vector<double>().swap(F.message);
  }
  factors_[0].children.resize(1);
  return true;
}

bool FastPropagation::observedPattern(const Factor& f, const int* codes, std::uint32_t* mask,
                                       long long* offset) {
  for (size_t d = 0; d < f.vars.size(); d++) {
    const int code = codes[f.vars[d]];
    const int size = f.sizes[d];
    // A code equal to the size is missing and leaves the dimension free. Codes 0 to size-1 set the
    // mask bit and move the offset to that slice: with strides {4,1} and codes 2 and missing, the
    // mask is 1 and the offset 8.
    if (code == size) continue;
    if (code < 0 || code > size) return false;
    *mask |= 1u << d;
    *offset += static_cast<long long>(code) * f.strides[d];
  }
  return true;
}

FastPropagation::Outcome FastPropagation::starPosterior(const int* codes, double* out,
                                                        bool rescale) {
  Factor& R = factors_[0];
  std::uint32_t mask = 0;
  long long observedOffset = 0;
  if (!observedPattern(R, codes, &mask, &observedOffset)) return fallBack;
  // The observed attributes of the first clique select its slice, and the kernel for that pattern
  // lists the cells left in it.
  Kernel& K = kernelFor(0, mask);
  double* w = R.work.data();
  const int n = K.subSize;
  gather(K, R.cells.data() + observedOffset, w);
  const int k = classSize_;
  const double* messages = starMessages_.data();
  // Few class values (the usual case): the running products stay in
  // registers, each multiplied in the same order as below.
  if (n <= 4 && !K.streamed) {
    const int* map = K.inMap[0].data();
    double product[4] = {0, 0, 0, 0};
    int at[4] = {0, 0, 0, 0};
    for (int t = 0; t < n; t++) {
      product[t] = w[t];
      at[t] = map[t];
    }
    const std::size_t stride = static_cast<std::size_t>(k);
    const Leaf* leaf = leaves_.data();
    const Leaf* const end = leaf + leaves_.size();
    if (!rescale) {
      while (leaf != end) {
        // Products of finite values that have all come to 0 stay 0 to the
        // end: the total is 0 (a code out of range further on is found by
        // the rescaled query that follows).
        if (product[0] == 0 && product[1] == 0 && product[2] == 0 && product[3] == 0)
          return zeroTotal;
        // The zero test runs once per block of up to 64 leaves, so the inner loop does not branch
        // on the products.
        const Leaf* stop = end - leaf > 64 ? leaf + 64 : end;
        for (; leaf != stop; ++leaf) {
          const int code = codes[leaf->var];
          // The valid range includes the leaf's size, the missing code, whose row was stored too.
          if (code < 0 || code > leaf->size) return fallBack;
          // The row for this code holds k class entries, indexed by each cell's class value.
          const double* m = messages + leaf->offset + static_cast<size_t>(code) * stride;
          product[0] = product[0] * m[at[0]];
          if (n > 1) product[1] = product[1] * m[at[1]];
          if (n > 2) product[2] = product[2] * m[at[2]];
          if (n > 3) product[3] = product[3] * m[at[3]];
        }
      }
    } else {
      // multiplyIn with the rescue, on the products held here.
      for (; leaf != end; ++leaf) {
        const int code = codes[leaf->var];
        if (code < 0 || code > leaf->size) return fallBack;
        const double* m = messages + leaf->offset + static_cast<size_t>(code) * stride;
        double largest = 0;
        for (int t = 0; t < n; t++) {
          product[t] = product[t] * m[at[t]];
          if (product[t] > largest) largest = product[t];
        }
        if (largest > 0 && (largest < 0x1p-256 || largest > 0x1p256) && std::isfinite(largest)) {
          const double factor = std::ldexp(1.0, -std::ilogb(largest));
          for (int t = 0; t < n; t++) product[t] = product[t] * factor;
        }
      }
    }
    for (int t = 0; t < n; t++) w[t] = product[t];
  } else {
    // More than four consistent cells, or a streamed kernel: the same product goes through
    // multiplyBy, one leaf at a time.
    for (const Leaf& leaf : leaves_) {
      const int code = codes[leaf.var];
      if (code < 0 || code > leaf.size) return fallBack;
      const double* m = messages + leaf.offset + static_cast<size_t>(code) * static_cast<size_t>(k);
      multiplyBy(K, 0, w, m, rescale);
    }
  }
  for (int t = 0; t < n; t++)
    if (!std::isfinite(w[t])) return fallBack;
  double* o = R.message.data();
  // Summing over the free dimensions other than the class leaves one entry per class, which finish
  // reads through R.sent.
  if (!sumOut(K, w, o)) return fallBack;
  R.sent = o;
  return finish(codes, out);
}

// Kernels are kept on the factor per observed mask and found by linear search. Callers use the
// returned reference before asking the same factor for another mask, since adding a kernel may
// move the stored ones.
FastPropagation::Kernel& FastPropagation::kernelFor(int f, std::uint32_t mask) {
  Factor& F = factors_[static_cast<size_t>(f)];
  for (Kernel& k : F.kernels)
    if (k.mask == mask) return k;
  Kernel k;
  k.mask = mask;
  buildKernel(f, k);
  F.kernels.push_back(std::move(k));
  return F.kernels.back();
}

void FastPropagation::buildKernel(int f, Kernel& k) {
  const Factor& F = factors_[static_cast<size_t>(f)];
  const size_t dims = F.vars.size();
  auto observed = [&k](size_t d) { return ((k.mask >> d) & 1u) != 0; };

  // The unobserved dimensions, their place among them, and the strides of
  // the consistent cells (row-major over them).
  std::vector<int> free;
  std::vector<int> placeOf(dims, -1);
  for (size_t d = 0; d < dims; d++)
    if (!observed(d)) {
      placeOf[d] = static_cast<int>(free.size());
      free.push_back(static_cast<int>(d));
    }
  // subStride lays the consistent cells out row-major over the free dimensions; this is the layout
  // of the work array.
  std::vector<long long> subStride(free.size(), 1);
  for (size_t j = free.size(); j-- > 1;)
    subStride[j - 1] = subStride[j] * F.sizes[static_cast<size_t>(free[j])];
  k.subSize = 1;
  for (int d : free) {
    k.subSize *= F.sizes[static_cast<size_t>(d)];
    k.freeSizes.push_back(F.sizes[static_cast<size_t>(d)]);
    // freeStrides are the table's own strides, so a walk over them lands on table cells from the
    // observed slice onward.
    k.freeStrides.push_back(F.strides[static_cast<size_t>(d)]);
  }

  // Incoming messages: each is laid out over the unobserved variables of
  // its sender's kept dimensions, in the sender's order.  The message cell
  // of each consistent cell: its coordinates over my unobserved dimensions,
  // read through the message strides.
  for (int c : F.children) {
    const Factor& C = factors_[static_cast<size_t>(c)];
    if (!C.sends) continue;
    std::vector<int> mine;  // my dimension of each unobserved message variable
    for (int d : C.kept) {
      int v = C.vars[static_cast<size_t>(d)];
      for (size_t e = 0; e < dims; e++)
        if (F.vars[e] == v && !observed(e)) mine.push_back(static_cast<int>(e));
    }
    std::vector<long long> msgStride(mine.size(), 1);
    for (size_t j = mine.size(); j-- > 1;)
      msgStride[j - 1] = msgStride[j] * F.sizes[static_cast<size_t>(mine[j])];
    std::vector<long long> along(free.size(), 0);
    for (size_t j = 0; j < mine.size(); j++)
      along[static_cast<size_t>(placeOf[static_cast<size_t>(mine[j])])] = msgStride[j];
    k.inStrides.push_back(std::move(along));
  }

  // The outgoing sum: kept unobserved dimensions give its cells, the other
  // unobserved ones are added in row-major order.
  k.outSize = 1;
  if (F.sends) {
    std::vector<char> isKept(dims, 0);
    for (int d : F.kept) isKept[static_cast<size_t>(d)] = 1;
    for (int d : free) {
      const size_t p = static_cast<size_t>(placeOf[static_cast<size_t>(d)]);
      if (isKept[static_cast<size_t>(d)]) {
        k.keptSizes.push_back(F.sizes[static_cast<size_t>(d)]);
        // keptStrides and summedStrides step through the work array, not through the table.
        k.keptStrides.push_back(subStride[p]);
      } else {
        k.summedSizes.push_back(F.sizes[static_cast<size_t>(d)]);
        k.summedStrides.push_back(subStride[p]);
      }
    }
    for (int s : k.keptSizes) k.outSize *= s;
  } else {
    // A factor that sends nothing has no out cells.
    k.outSize = 0;
  }

  // Above kLargestMappedKernel consistent cells, no index arrays are stored; gather, multiplyBy
  // and sumOut walk the cells with forEachCell on every query, in the same order.
  k.streamed = k.subSize > kLargestMappedKernel;
  if (k.streamed) return;
  k.subOffset.reserve(static_cast<size_t>(k.subSize));
  forEachCell(k.freeSizes, k.freeStrides, [&k](long long offset) {
    k.subOffset.push_back(static_cast<int>(offset));
  });
  for (const std::vector<long long>& along : k.inStrides) {
    std::vector<int> map;
    map.reserve(static_cast<size_t>(k.subSize));
    forEachCell(k.freeSizes, along, [&map](long long offset) { map.push_back(static_cast<int>(offset)); });
    k.inMap.push_back(std::move(map));
  }
  if (F.sends) {
    // For out cell r, the w positions summed into it are outTerms[outStart[r]] up to
    // outStart[r+1]; the final entry closes the last range.
    k.outStart.reserve(static_cast<size_t>(k.outSize) + 1);
    forEachCell(k.keptSizes, k.keptStrides, [&](long long base) {
      k.outStart.push_back(static_cast<int>(k.outTerms.size()));
      forEachCell(k.summedSizes, k.summedStrides, [&](long long offset) {
        k.outTerms.push_back(static_cast<int>(base + offset));
      });
    });
    k.outStart.push_back(static_cast<int>(k.outTerms.size()));
  }
}

void FastPropagation::gather(const Kernel& k, const double* cells, double* w) {
  if (!k.streamed) {
    const int* offsets = k.subOffset.data();
    // w[t] is the t-th consistent cell in row-major order over the free dimensions; cells already
    // points at the observed slice.
    for (int t = 0; t < k.subSize; t++) w[t] = cells[offsets[t]];
    return;
  }
  double* to = w;
  forEachCell(k.freeSizes, k.freeStrides, [&to, cells](long long offset) { *to++ = cells[offset]; });
}

void FastPropagation::multiplyBy(const Kernel& k, size_t incoming, double* w, const double* m,
                                 bool rescale) {
  if (!k.streamed) {
    multiplyIn(w, k.subSize, m, k.inMap[incoming].data(), rescale);
    return;
  }
  double* at = w;
  forEachCell(k.freeSizes, k.inStrides[incoming], [&at, m](long long offset) {
    *at = *at * m[offset];
    ++at;
  });
  rescueDrift(w, k.subSize, rescale);
}

bool FastPropagation::sumOut(const Kernel& k, const double* w, double* o) {
  bool finite = true;
  if (!k.streamed) {
    const int* start = k.outStart.data();
    const int* terms = k.outTerms.data();
    for (int r = 0; r < k.outSize; r++) {
      double s = w[terms[start[r]]];
      // Sums start from the first term rather than 0 and add in the same order as the streamed
      // path, so both paths give the same bits.
      for (int j = start[r] + 1; j < start[r + 1]; j++) s = s + w[terms[j]];
      // Every sum is still written; the caller learns only that one was not finite.
      if (!std::isfinite(s)) finite = false;
      o[r] = s;
    }
    return finite;
  }
  double* out = o;
  forEachCell(k.keptSizes, k.keptStrides, [&](long long base) {
    double s = 0;
    bool first = true;
    forEachCell(k.summedSizes, k.summedStrides, [&](long long offset) {
      s = first ? w[base + offset] : s + w[base + offset];
      first = false;
    });
    if (!std::isfinite(s)) finite = false;
    *out++ = s;
  });
  return finite;
}

FastPropagation::Outcome FastPropagation::posterior(const int* codes, double* out, bool rescale) {
  if (star_) {
    // The leaves keep their messages only, worked out for an unobserved
    // class.
    if (codes[factors_[0].vars[static_cast<size_t>(classDim_)]] != classSize_) return fallBack;
    return starPosterior(codes, out, rescale);
  }
  // Children come first in order_, so each child's sent pointer is set before its parent
  // multiplies it in.
  for (int f : order_) {
    Factor& F = factors_[static_cast<size_t>(f)];
    std::uint32_t mask = 0;
    long long observedOffset = 0;
    if (!observedPattern(F, codes, &mask, &observedOffset)) return fallBack;
    Kernel& K = kernelFor(f, mask);
    // A leaf's message depends on its observed values only: it is worked
    // out once for each.
    const bool remember = !rescale && F.children.empty() && F.sends && f != 0 &&
                          F.cells.size() * static_cast<size_t>(K.outSize) <= (1u << 16);
    // Cache states per observed slice: 0 unknown, 1 stored in known, 2 gave a non-finite message
    // and falls back again at once. Caching is off while rescaling, and the 65536 limit caps the
    // size of known.
    if (remember) {
      if (K.knownState.empty()) {
        K.knownState.assign(F.cells.size(), 0);
        K.known.assign(F.cells.size() * static_cast<size_t>(K.outSize), 0.0);
      }
      const char state = K.knownState[static_cast<size_t>(observedOffset)];
      double* slot = K.known.data() + observedOffset * K.outSize;
      if (state == 2) return fallBack;
      if (state == 1) {
        F.sent = slot;
        continue;
      }
    }
    double* w = F.work.data();
    const int n = K.subSize;
    gather(K, F.cells.data() + observedOffset, w);
    size_t incoming = 0;
    for (int c : F.children) {
      const Factor& C = factors_[static_cast<size_t>(c)];
      if (!C.sends) continue;
      // incoming counts only the sending children, in the order in which buildKernel added their
      // maps.
      multiplyBy(K, incoming++, w, C.sent, rescale);
    }
    bool finite = true;
    for (int t = 0; t < n; t++)
      if (!std::isfinite(w[t])) finite = false;
    // Only a clique other than the first can send nothing; it just checks that its product is
    // finite.
    if (!F.sends) {
      if (!finite) return fallBack;
      continue;
    }
    // A remembered message is written straight into the cache.
    double* o = remember ? K.known.data() + observedOffset * K.outSize : F.message.data();
    if (!sumOut(K, w, o)) finite = false;
    if (remember) K.knownState[static_cast<size_t>(observedOffset)] = finite ? 1 : 2;
    if (!finite) return fallBack;
    // Messages below the first clique are brought into [1, 2), so long products do not drift
    // toward underflow; finish normalises the first clique's sum.
    if (rescale && f != 0) rescaleToUnit(o, K.outSize);
    F.sent = o;
  }

  return finish(codes, out);
}

FastPropagation::Outcome FastPropagation::finish(const int* codes, double* out) {
  // The class marginal of the first clique.
  const Factor& root = factors_[0];
  const int classCode = codes[root.vars[static_cast<size_t>(classDim_)]];
  // With the class missing, root.sent holds one entry per class. With it observed, the class
  // dimension is not free, the sum has a single cell, and that cell goes to the observed class:
  // with 3 classes and code 1, out becomes {0, s, 0}.
  if (classCode == classSize_) {
    for (int c = 0; c < classSize_; c++) out[c] = root.sent[c];
  } else {
    for (int c = 0; c < classSize_; c++) out[c] = 0.0;
    out[classCode] = root.sent[0];
  }
  double total = 0;
  for (int c = 0; c < classSize_; c++) total = total + out[c];
  // A zero total cannot be normalised and is reported as zeroTotal.
  if (total == 0) return zeroTotal;
  normalize(out, classSize_);
  return done;
}

}  // namespace Ondrel
