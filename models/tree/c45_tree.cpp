// Trees: the weighted descent of a case, copies, the binary dumps and the
// text listing.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/textfile.h"
#include "models/tree/c45_learner.h"

namespace Ondrel {

// --- descent -----------------------------------------------------------------

void TreeLearner::Classify(const _attribute_value* cells, const _tree_record* node,
                           float weight, std::vector<float>& classSum) const {
  // Splits the weight among all branches in proportion to each child's share of this node's case
  // weight. With weight 1, a node of case weight 10 and children of 6 and 4, the children get 0.6
  // and 0.4.
  auto shareDown = [&]() {
    for (int b = 1; b <= node->branchCount; ++b) {
      const _tree_record* child = node->children[static_cast<std::size_t>(b)].get();
      Classify(cells, child, weight * child->caseWeight / node->caseWeight, classSum);
    }
  };
  switch (node->kind) {
    case _tree_record::leaf:
      // A leaf spreads the incoming weight over its classes by each class's share of its case
      // weight. A leaf that held no cases gives all of it to its majority class.
      if (node->caseWeight > 0) {
        for (int c = 0; c <= MaxClass; ++c) {
          float w = node->classWeights[static_cast<std::size_t>(c)];
          if (w != 0) classSum[static_cast<std::size_t>(c)] += weight * w / node->caseWeight;
        }
      } else {
        classSum[static_cast<std::size_t>(node->majorityClass)] += weight;
      }
      return;
    case _tree_record::discreteTest: {
      // Code 0, or a code past the last branch, has no branch of its own, so the case goes down
      // every branch at once.
      int v = cells[node->testAttribute].code;
      if (v != 0 && v <= node->branchCount)
        Classify(cells, node->children[static_cast<std::size_t>(v)].get(), weight, classSum);
      else
        shareDown();
      return;
    }
    case _tree_record::thresholdTest: {
      // A known value goes to branch 1 when not above the threshold and to branch 2 otherwise;
      // only a missing value is shared.
      float x = cells[node->testAttribute].real;
      if (isMissingTreeReal(x))
        shareDown();
      else
        Classify(cells, node->children[x <= node->threshold ? 1 : 2].get(), weight, classSum);
      return;
    }
    // Subset tests: value v is in a branch's set when bit v & 7 of byte v >> 3 is set, so v = 11
    // is bit 3 of byte 1. The first branch holding v takes the whole weight. Code 0, or a value in
    // no set or past the end of a short set, is shared among all branches.
    default: {
      int v = cells[node->testAttribute].code;
      if (v != 0) {
        auto byte = static_cast<std::size_t>(v >> 3);
        for (int b = 1; b <= node->branchCount; ++b) {
          const auto& set = node->valueSets[static_cast<std::size_t>(b)];
          if (byte < set.size() && (set[byte] >> (v & 7) & 1)) {
            Classify(cells, node->children[static_cast<std::size_t>(b)].get(), weight, classSum);
            return;
          }
        }
      }
      shareDown();
      return;
    }
  }
}

std::vector<double> TreeLearner::getClassFrequencies(const _attribute_value* cells,
                                                     const _tree_record* tree) const {
  // One slot per class, 0 to MaxClass. The descent starts with weight 1, and the float sums are
  // widened to double on return.
  std::vector<float> classSum(static_cast<std::size_t>(MaxClass + 1), 0.0f);
  Classify(cells, tree, 1.0f, classSum);
  return std::vector<double>(classSum.begin(), classSum.end());
}

// A deep copy: every child is copied recursively, so the copy shares no node with the source.
std::unique_ptr<_tree_record> TreeLearner::CopyTree(const _tree_record* tree) {
  auto copy = std::make_unique<_tree_record>();
  copy->kind = tree->kind;
  copy->majorityClass = tree->majorityClass;
  copy->caseWeight = tree->caseWeight;
  copy->classWeights = tree->classWeights;
  copy->errorWeight = tree->errorWeight;
  copy->testAttribute = tree->testAttribute;
  copy->branchCount = tree->branchCount;
  copy->threshold = tree->threshold;
  copy->thresholdLow = tree->thresholdLow;
  copy->thresholdHigh = tree->thresholdHigh;
  // Leaves keep empty children and value sets. For tests, slot 0 of children stays empty because
  // branches are numbered from 1.
  if (tree->kind != _tree_record::leaf) {
    copy->valueSets = tree->valueSets;
    copy->children.resize(static_cast<std::size_t>(tree->branchCount + 1));
    for (int b = 1; b <= tree->branchCount; ++b)
      copy->children[static_cast<std::size_t>(b)] =
          CopyTree(tree->children[static_cast<std::size_t>(b)].get());
  }
  return copy;
}

// --- dumps -------------------------------------------------------------------

namespace {

constexpr long kShortMax = 32767;

// Least significant byte first.
void putBytes(std::string& out, std::uint32_t value, int bytes) {
  // Writes the low `bytes` bytes of value: 0x1234 with 2 bytes gives 0x34 then 0x12.
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}
void putShort(std::string& out, int value) {
  // The value is cut to 16 bits first, so -1 is written as two 0xFF bytes.
  putBytes(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)), 2);
}
void putFloat(std::string& out, float value) {
  std::uint32_t bits;
  // The float's bit pattern is copied rather than converted, so the four bytes hold its exact
  // encoding.
  std::memcpy(&bits, &value, sizeof bits);
  putBytes(out, bits, 4);
}

// The first two-byte field of the tree that cannot hold its value: its
// name and value, or null.
const char* tooWide(const _tree_record* node, long* value) {
  // Each node is checked before its branches, in branch order, so the field reported is the first
  // met in a preorder walk. Leaves have no such field, and only values above 32767 are reported.
  if (node->kind == _tree_record::leaf) return nullptr;
  if (node->testAttribute > kShortMax) {
    *value = node->testAttribute;
    return "tested attribute";
  }
  if (node->branchCount > kShortMax) {
    *value = node->branchCount;
    return "number of branches";
  }
  for (int b = 1; b <= node->branchCount; ++b) {
    const char* field = tooWide(node->children[static_cast<std::size_t>(b)].get(), value);
    if (field != nullptr) return field;
  }
  return nullptr;
}

void OutTree(std::string& out, const _tree_record* node, int classes, const std::vector<int>& maxAttVal) {
  // Nodes are written in preorder. Each starts with kind and majority class (two bytes each), then
  // case and error weights and one float per class; a leaf stops there. A test then adds its
  // attribute and branch count, then three thresholds or one bit set per branch, then its children
  // from branch 1.
  putShort(out, node->kind);
  putShort(out, node->majorityClass);
  putFloat(out, node->caseWeight);
  putFloat(out, node->errorWeight);
  for (int c = 0; c < classes; ++c) putFloat(out, node->classWeights[static_cast<std::size_t>(c)]);
  if (node->kind == _tree_record::leaf) return;
  putShort(out, node->testAttribute);
  putShort(out, node->branchCount);
  if (node->kind == _tree_record::thresholdTest) {
    putFloat(out, node->threshold);
    putFloat(out, node->thresholdLow);
    putFloat(out, node->thresholdHigh);
  } else if (node->kind == _tree_record::subsetTest) {
    // Each set takes a fixed width of maxAttVal / 8 + 1 bytes, padded with zeros past its stored
    // length. An attribute whose highest value is 10 gives 2 bytes per branch.
    auto bytes = static_cast<std::size_t>(maxAttVal[static_cast<std::size_t>(node->testAttribute)] / 8 + 1);
    for (int b = 1; b <= node->branchCount; ++b) {
      const auto& set = node->valueSets[static_cast<std::size_t>(b)];
      for (std::size_t k = 0; k < bytes; ++k) out += static_cast<char>(k < set.size() ? set[k] : 0);
    }
  }
  for (int b = 1; b <= node->branchCount; ++b)
    OutTree(out, node->children[static_cast<std::size_t>(b)].get(), classes, maxAttVal);
}

}  // namespace

void TreeLearner::SaveTree(const _tree_record* tree, const std::string& suffix) {
  const std::string file = FileName + suffix;
  long value = 0;
  // The class count is checked before the tree, so an oversized class index is the one reported
  // even when a tree field is also too wide.
  const char* field = MaxClass > kShortMax ? "class" : tooWide(tree, &value);
  if (MaxClass > kShortMax) value = MaxClass;
  if (field != nullptr) {
    std::printf("\nERROR:  the tree cannot be written to %s: its %s %ld does not fit in two bytes\n",
                file.c_str(), field, value);
    std::fflush(stdout);
    stop();
  }
  // The dump is built in lastDump_ after a leading newline byte. It stays there, so writeDump
  // writes whatever the last SaveTree built.
  std::string& bytes = lastDump_;
  bytes.assign(1, '\n');
  OutTree(bytes, tree, MaxClass + 1, MaxAttVal);
  // No attribute of the description files written by the schema has a
  // bound on its values, so no value names follow.
  writeDump(suffix);
}

void TreeLearner::writeDump(const std::string& suffix) {
  const std::string file = FileName + suffix;
  std::string cause;
  // The whole file is replaced with the dump. On failure, Error gets the file name and the reason
  // ReplaceWholeFile reported.
  if (!ReplaceWholeFile(file, lastDump_, &cause)) Error(0, file, " for writing: " + cause);
}

// --- listing -----------------------------------------------------------------

void TreeLearner::Indent(int depth, const char* bar) const {
  // Each listed line starts on a new line, preceded by one bar per level of depth.
  std::printf("\n");
  for (int i = 0; i < depth; ++i) std::printf("%s", bar);
}

// Estimates the widest line this node's branches would print. A threshold test counts 5 columns
// per branch, otherwise the value name plus 1; a leaf child adds its class name plus 6; then the
// attribute name plus 4 is added. For attribute age, a threshold test and leaf class yes: 5 + 3 +
// 6 = 14, then 14 + 3 + 4 = 21.
int TreeLearner::MaxLine(const _tree_record* node) const {
  int widest = 0;
  for (int v = 1; v <= node->branchCount; ++v) {
    int length = node->kind == _tree_record::thresholdTest
                     ? 5
                     : static_cast<int>(AttValName[static_cast<std::size_t>(node->testAttribute)]
                                                  [static_cast<std::size_t>(v)].size()) + 1;
    const _tree_record* child = node->children[static_cast<std::size_t>(v)].get();
    if (child->kind == _tree_record::leaf)
      length += static_cast<int>(ClassName[static_cast<std::size_t>(child->majorityClass)].size()) + 6;
    if (length > widest) widest = length;
  }
  return widest + static_cast<int>(AttName[static_cast<std::size_t>(node->testAttribute)].size()) + 4;
}

void TreeLearner::Show(const _tree_record* node, int depth) {
  if (node->kind == _tree_record::leaf) {
    std::printf(" %s (%.1f", ClassName[static_cast<std::size_t>(node->majorityClass)].c_str(),
                static_cast<double>(node->caseWeight));
    if (node->errorWeight > 0) std::printf("/%.1f", static_cast<double>(node->errorWeight));
    std::printf(")");
    return;
  }
  if (depth > 0 && 4 * depth + MaxLine(node) > 80) {
    if (Subtree < 99) {
      ++Subtree;
      Subdef[static_cast<std::size_t>(Subtree)] = node;
      std::printf("[S%d]", Subtree);
    } else {
      std::printf("[S??]");
    }
    return;
  }
  // Branches ending in leaves are listed before those that open further tests.
  for (int v = 1; v <= node->branchCount; ++v)
    if (node->children[static_cast<std::size_t>(v)]->kind == _tree_record::leaf)
      ShowBranch(depth, node, v);
  for (int v = 1; v <= node->branchCount; ++v)
    if (node->children[static_cast<std::size_t>(v)]->kind != _tree_record::leaf)
      ShowBranch(depth, node, v);
}

void TreeLearner::ShowBranch(int depth, const _tree_record* node, int v) {
  const std::string& att = AttName[static_cast<std::size_t>(node->testAttribute)];
  const std::vector<std::string>& names = AttValName[static_cast<std::size_t>(node->testAttribute)];
  Indent(depth, "|   ");
  switch (node->kind) {
    case _tree_record::discreteTest:
      std::printf("%s = %s:", att.c_str(), names[static_cast<std::size_t>(v)].c_str());
      break;
    case _tree_record::thresholdTest:
      std::printf("%s %s %g ", att.c_str(), v == 1 ? "<=" : ">", static_cast<double>(node->threshold));
      if (node->thresholdLow != node->thresholdHigh)
        std::printf("[%g,%g]", static_cast<double>(node->thresholdLow),
                    static_cast<double>(node->thresholdHigh));
      std::printf(":");
      break;
    default: {
      const auto& set = node->valueSets[static_cast<std::size_t>(v)];
      std::vector<int> held;
      // Values 1 up to the last named value are tested against the branch's bits; value 0 is never
      // listed.
      for (int value = 1; value < static_cast<int>(names.size()); ++value) {
        auto byte = static_cast<std::size_t>(value >> 3);
        if (byte < set.size() && (set[byte] >> (value & 7) & 1)) held.push_back(value);
      }
      // A single value is shown as an equality, like a discrete test; several values, or none, are
      // shown as a braced list.
      if (held.size() == 1) {
        std::printf("%s = %s:", att.c_str(), names[static_cast<std::size_t>(held[0])].c_str());
      } else {
        std::printf("%s in {", att.c_str());
        for (std::size_t k = 0; k < held.size(); ++k)
          std::printf("%s%s", k == 0 ? "" : ",", names[static_cast<std::size_t>(held[k])].c_str());
        std::printf("}:");
      }
      break;
    }
  }
  // The child follows the branch label on the same line: a leaf's class, or its own indented
  // branches.
  Show(node->children[static_cast<std::size_t>(v)].get(), depth + 1);
}

void TreeLearner::PrintTree(const _tree_record* tree) {
  // The listing is written with printf, past the stream's record of lines
  // left open.
  continueOutsideStream();
  // The subtree counter and the 100 slots (slot 0 unused) are reset, so each listing numbers its
  // subtrees from S1.
  Subtree = 0;
  Subdef.assign(100, nullptr);
  std::printf("Decision TreeC45:\n");
  Show(tree, 0);
  std::printf("\n");
  // Subtree is read again on each pass, so subtrees found while listing a subtree are listed after
  // it as well.
  for (int s = 1; s <= Subtree; ++s) {
    std::printf("\n\nSubtree [S%d]\n", s);
    Show(Subdef[static_cast<std::size_t>(s)], 0);
    std::printf("\n");
  }
  std::printf("\n");
}

}  // namespace Ondrel
