#include "models/tree/c45.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

#include "foundation/errors.h"
#include "foundation/lines.h"
#include "foundation/memory.h"
#include "foundation/pointers.h"
#include "foundation/textfile.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ONDREL_CASE_FILE_VECTORS 1
#endif

namespace Ondrel {

namespace {

constexpr int kDiscreteMode = 1;

// Room for any one value and its separator.
constexpr std::size_t kValueRoom = 32;

char* writeInt(char* at, int v) { return std::to_chars(at, at + kValueRoom, v).ptr; }

// As a stream with default settings writes a float: "%g".
char* writeReal(char* at, float v) {
  return std::to_chars(at, at + kValueRoom, static_cast<double>(v), std::chars_format::general, 6)
      .ptr;
}

#ifdef ONDREL_CASE_FILE_VECTORS
bool haveVectors() {
  static const bool have = __builtin_cpu_supports("avx512f");
  return have;
}

// Up to sixteen values of consecutive attribute columns, when each is a
// one-digit code or the column's missing code: their text ("d," or "?,")
// at `at` (32 bytes are written), their cells (code + 1, or 0 for "?") and
// the columns' largest cells, as the plain steps make them.  False, with
// nothing written, when some value is another number.
__attribute__((target("avx512f"))) bool writeCodeBlock(const float* x, int n,
                                                       const int* missingCode, char* at,
                                                       std::int32_t* cells, std::int32_t* high) {
  const __mmask16 inside =
      n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1u);
  const __m512 v = _mm512_maskz_loadu_ps(inside, x);
  const __mmask16 digit =
      _mm512_mask_cmp_ps_mask(inside, v, _mm512_setzero_ps(), _CMP_GE_OQ) &
      _mm512_mask_cmp_ps_mask(inside, v, _mm512_set1_ps(10.0f), _CMP_LT_OQ);
  if (digit != inside) return false;
  // (The forms with a source keep the compiler's undefined vectors out.)
  const __m512i code = _mm512_mask_cvttps_epi32(_mm512_setzero_si512(), inside, v);
  const __mmask16 missing =
      _mm512_cmpeq_epi32_mask(code, _mm512_maskz_loadu_epi32(inside, missingCode));
  const __m512i chars = _mm512_mask_blend_epi32(
      missing, _mm512_add_epi32(code, _mm512_set1_epi32('0')), _mm512_set1_epi32('?'));
  const __m128i bytes =
      _mm512_mask_cvtepi32_epi8(_mm_setzero_si128(), static_cast<__mmask16>(0xFFFF), chars);
  const __m128i commas = _mm_set1_epi8(',');
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(bytes, commas));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), _mm_unpackhi_epi8(bytes, commas));
  if (cells != nullptr) {
    const __m512i cell = _mm512_maskz_add_epi32(static_cast<__mmask16>(~missing), code,
                                                _mm512_set1_epi32(1));
    _mm512_mask_storeu_epi32(cells, inside, cell);
    const __m512i top = _mm512_maskz_loadu_epi32(inside, high);
    _mm512_mask_storeu_epi32(high, inside,
                             _mm512_mask_max_epi32(_mm512_setzero_si512(), inside, top, cell));
  }
  return true;
}
#endif

}  // namespace

bool C45::vectorCaseFile = true;

C45::C45(MLSample<float>* s, int position, Container<float, list>* params,
         VerbosityClass switches, LossFunction* loss)
    : Classifier(s, position, params, switches, loss, TrainingRows::borrowed) {
  set(s->getFileName(), position, kDiscreteMode);
}

C45::C45(MLSample<float>* s, int position, Container<float, list>* params, DiscMode mode,
         VerbosityClass switches, LossFunction* loss)
    : Classifier(s, position, params, switches, loss, TrainingRows::borrowed) {
  set(s->getFileName(), position, static_cast<int>(mode));
}

C45::~C45() = default;

std::string C45::caseFileOf(const std::string& dataFile) {
  return ChangeExtension(dataFile, "ttt");
}

std::string C45::descriptionFileOf(const std::string& dataFile) {
  return ChangeExtension(caseFileOf(dataFile), "name");
}

std::vector<C45::WorkFile> C45::workFilesOf(const std::string& dataFile) {
  const std::string description = descriptionFileOf(dataFile);
  return {{caseFileOf(dataFile), "case file"},
          {description, "attribute description file"},
          {description + ".unpruned", "dump file"},
          {description + ".tree", "dump file"}};
}

std::vector<C45::RunInput> C45::dataSetInputs(const std::string& dataFile, bool testFile,
                                              bool lossFile) {
  std::vector<RunInput> inputs{{dataFile, "the data file"},
                               {ChangeExtension(dataFile, "mas"), "the metadata file"}};
  const std::string positions = ChangeExtension(dataFile, "pos");
  if (existFile(positions)) inputs.push_back({positions, "the positions file"});
  if (testFile) inputs.push_back({ChangeExtension(dataFile, "test"), "the test file"});
  const std::string loss = ChangeExtension(dataFile, "los");
  if (lossFile && existFile(loss)) inputs.push_back({loss, "the loss file"});
  return inputs;
}

void C45::refuseInputsNamedLikeWorkFiles(const std::string& place,
                                         const std::vector<std::string>& dataFiles,
                                         const std::vector<RunInput>& inputs,
                                         bool nameDataFile) {
  for (const std::string& dataFile : dataFiles)
    for (const WorkFile& work : workFilesOf(dataFile))
      for (const RunInput& input : inputs) {
        if (!SameFile(work.name, input.name)) continue;
        std::cout << "Error in " << place << ", " << input.what << " " << input.name
                  << " is also the decision tree's " << work.what;
        if (nameDataFile) std::cout << " of " << dataFile;
        std::cout << ", which the run would overwrite: give the file another name";
        end();
      }
}

void C45::refuseUnwritableWorkFiles(const std::string& place,
                                    const std::vector<std::string>& dataFiles,
                                    bool nameDataFile) {
  for (const std::string& dataFile : dataFiles)
    for (const WorkFile& work : workFilesOf(dataFile)) {
      const FileObstacle obstacle = ObstacleToReplacing(work.name);
      if (obstacle.kind == FileObstacle::none) continue;
      std::cout << "Error in " << place << ", the decision tree's " << work.what << " "
                << work.name;
      if (nameDataFile) std::cout << " of " << dataFile;
      std::cout << " cannot be written: " << obstacle.cause << ", so ";
      // Whoever made it read-only wants it as it is.
      if (obstacle.kind == FileObstacle::readOnly) std::cout << "it is kept and ";
      std::cout << "the run writes no file";
      end();
    }
}

std::string C45::writeCaseFile(const std::string& file, CaseCells* coded) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  // The discrete view refuses a continuous attribute without cut points.
  if (discrete) {
    ListOfAttributes* view = schema->GetDiscreteListOfAttributes();
    zap(view);
  }
  // The columns: the selected attributes but the class, then the class.
  struct Column {
    int position;
    const Attribute* attribute;
    bool coded;       // categorical or ordinal: the stored real is the code
    int missingCode;  // the code of a missing value
    int cellShift;    // cell = code + cellShift: values from 1, classes from 0
  };
  std::vector<Column> columns;
  const int count = schema->GetTotalAttributes();
  auto add = [&](int i) {
    const Attribute* a = schema->getAttribute(i);
    distanceType kind = a->GetTipoDistancia();
    columns.push_back({i, a, kind == categorical || kind == ordinal, a->GetTotalModalidades(),
                       i == classPosition ? 0 : 1});
  };
  for (int i = 0; i < count; ++i)
    if (i != classPosition && schema->getAttribute(i)->isSelected()) add(i);
  add(classPosition);

  std::string text;
  // One digit and a comma per value is the common case.
  text.reserve(static_cast<std::size_t>(sample->getSample()->GetSize()) * columns.size() * 2);
  offerHugePages(text.data(), text.capacity());
  // Each line is made in a buffer of room for its longest form, then
  // appended.
  std::vector<char> line(columns.size() * kValueRoom + 1);
  // In the discrete mode every value written is a code or "?": the cells the
  // reader would make of them are kept as well, a value's code as code + 1
  // and "?" as 0, the class's code as it is, with the largest cell of each
  // column.  A negative code (which reads as no value index) or a class
  // "?" (no class name) gives up.
  bool keepCells = coded != nullptr && discrete;
  const std::size_t width = columns.size();
  _attribute_value* cell = nullptr;
  if (coded != nullptr) {
    coded->width = width;
    coded->rows = 0;
    coded->cells.reset();
    coded->high.assign(width, 0);
    if (keepCells) {
      const std::size_t rows = static_cast<std::size_t>(sample->getSample()->GetSize());
      const std::size_t cells = std::max<std::size_t>(rows * width, 1);
      coded->cells.reset(new _attribute_value[cells]);
      offerHugePages(coded->cells.get(), cells * sizeof(_attribute_value));
      cell = coded->cells.get();
    }
  }
  std::int32_t* high = coded != nullptr ? coded->high.data() : nullptr;
  // The cell of a code written for column k (keepCells only).
  auto keep = [&](std::size_t k, int code, bool missing) {
    std::int32_t value;
    if (missing) {
      if (k + 1 == width) keepCells = false;
      value = 0;
    } else if (code < 0 || code == std::numeric_limits<int>::max()) {
      keepCells = false;
      value = 0;
    } else {
      value = k + 1 == width ? code : code + 1;
    }
    (cell++)->code = value;
    if (value > high[k]) high[k] = value;
  };

  bool allCoded = true;
  for (const Column& c : columns) allCoded = allCoded && c.coded;
  if (allCoded) {
    // Codes only (the same text in both modes).
    struct Code {
      int position;
      int missingCode;
      std::int32_t shift;  // cell = code + shift
    };
    std::vector<Code> codes(width);
    for (std::size_t k = 0; k < width; ++k)
      codes[k] = {columns[k].position, columns[k].missingCode, k + 1 == width ? 0 : 1};
#ifdef ONDREL_CASE_FILE_VECTORS
    // The attribute columns (the class is last) in blocks of up to sixteen
    // whose values lie side by side in a row.
    struct Block {
      std::size_t first;
      int count;
    };
    std::vector<Block> blocks;
    std::vector<int> missingCodes(width);
    for (std::size_t k = 0; k < width; ++k) missingCodes[k] = codes[k].missingCode;
    if (vectorCaseFile && haveVectors()) {
      for (std::size_t k = 0; k + 1 < width;) {
        int n = 1;
        while (n < 16 && k + static_cast<std::size_t>(n) + 1 < width &&
               codes[k + static_cast<std::size_t>(n)].position == codes[k].position + n)
          ++n;
        blocks.push_back({k, n});
        k += static_cast<std::size_t>(n);
      }
    }
#endif
    bool firstLine = true;
    for (auto* n = sample->getSample()->GetFirst(); n != nullptr; n = n->next) {
      const Row<float>& row = *n->element;
      if (row.GetSize() != count)
        BadSize().PrintMessage(" ListOfAttributes::getStringPattern", count, row.GetSize());
      const float* values = row.data();
      char* at = line.data();
      if (!firstLine) *at++ = '\n';
      firstLine = false;
      std::size_t k = 0;
#ifdef ONDREL_CASE_FILE_VECTORS
      // Blocks of consecutive attribute columns, sixteen at a time.
      for (const Block& b : blocks) {
        if (b.first != k) break;
        std::int32_t* cells = keepCells ? &cell->code : nullptr;
        if (!writeCodeBlock(values + codes[k].position, b.count, missingCodes.data() + k, at,
                            cells, high + k))
          break;
        at += 2 * b.count;
        if (keepCells) cell += b.count;
        k += static_cast<std::size_t>(b.count);
      }
#endif
      for (; k < width; ++k) {
        const Code& c = codes[k];
        const float x = values[c.position];
        // A one-digit code, the common case, truncates as it is.
        const int code = x >= 0.0f && x < 10.0f ? static_cast<int>(x) : truncateCode(x);
        const bool missing = code == c.missingCode;
        if (missing)
          *at++ = '?';
        else if (static_cast<unsigned>(code) < 10u)
          *at++ = static_cast<char>('0' + code);
        else
          at = writeInt(at, code);
        *at++ = ',';
        if (keepCells) {
          if (!missing && static_cast<unsigned>(code) < 10u) {
            const std::int32_t value = code + c.shift;
            (cell++)->code = value;
            if (value > high[k]) high[k] = value;
          } else {
            keep(k, code, missing);
          }
        }
      }
      text.append(line.data(), at - 1);
      if (coded != nullptr) ++coded->rows;
    }
  } else {
    bool firstLine = true;
    for (auto* n = sample->getSample()->GetFirst(); n != nullptr; n = n->next) {
      const Row<float>& row = *n->element;
      if (row.GetSize() != count)
        BadSize().PrintMessage(" ListOfAttributes::getStringPattern", count, row.GetSize());
      char* at = line.data();
      if (!firstLine) *at++ = '\n';
      firstLine = false;
      for (std::size_t k = 0; k < width; ++k) {
        const Column& c = columns[k];
        if (k > 0) *at++ = ',';
        const float v = row[c.position];
        if (c.coded || discrete) {
          // A code: the stored real itself, or the interval of a real in
          // the discrete mode.
          const int code = truncateCode(c.coded ? v : c.attribute->GetPureValue(v));
          const bool missing = code == c.missingCode;
          if (missing)
            *at++ = '?';
          else if (static_cast<unsigned>(code) < 10u)
            *at++ = static_cast<char>('0' + code);
          else
            at = writeInt(at, code);
          if (keepCells) keep(k, code, missing);
        } else if (c.attribute->isMissing(v)) {
          *at++ = '?';
        } else {
          at = writeReal(at, v);
        }
      }
      text.append(line.data(), at);
      if (coded != nullptr) ++coded->rows;
    }
  }
  if (coded != nullptr && !keepCells) coded->cells.reset();
  // Written whole under a name of its own and renamed into place: the case
  // file never holds a part of this text, or of another program's.
  std::string cause;
  if (!ReplaceWholeFile(file, text, &cause)) ErrorFile().PrintWriteFailure(file, cause);
  return text;
}

void C45::set(const std::string& dataFile, int position, int mode) {
  discrete = mode == kDiscreteMode;
  const std::string caseFile = caseFileOf(dataFile);
  const std::string descriptionFile = ChangeExtension(caseFile, "name");
  CaseCells coded;
  std::string cases = writeCaseFile(caseFile, &coded);
  std::string names = sample->getListOfAttributes()->CrearFicheroNombres(descriptionFile, position,
                                                                        discrete, true);

  tree = std::make_unique<TreeLearner>();
  tree->FileName = descriptionFile;
  // The learner reads the texts that were written, never the files: another
  // program learning from the same data file may have replaced them since.
  tree->readNames(std::move(names));
  // The cases as written: the file holds the same text.  Codes that the
  // reader would take as value indices are taken without reading the text.
  if (coded.cells == nullptr ||
      !tree->adoptCases(std::move(coded.cells), coded.rows, coded.width, coded.high.data()))
    tree->readCases(std::move(cases));
  tree->TRIALS = 1;
  // The scores, the dump and the listing read the grown tree as they would
  // read its copy.
  tree->copyGrownTree = false;
  tree->OneTree(mode);
  // Pruned is the tree OneTree has just dumped.
  tree->writeDump(".tree");
  tree->releaseCases();
  if (verbosity.structure) tree->PrintTree(tree->Pruned.get());
}

void C45::planScores() {
  scorePlanned_ = true;
  scorePlan_.clear();
  if (!discrete) return;
  ListOfAttributes* schema = sample->getListOfAttributes();
  const TreeLearner& l = *tree;
  const int count = schema->GetTotalAttributes();
  std::vector<ScoreColumn> plan;
  int place = 0;
  // The plain steps code every attribute, the class's place too: only the
  // codes of the selected ones may need more than the stored real.
  for (int i = 0; i < count; ++i) {
    const distanceType kind = schema->getAttribute(i)->GetTipoDistancia();
    const bool selected = i != classPosition && schema->getAttribute(i)->isSelected();
    if (kind != categorical && kind != ordinal && !(selected && kind == discretized)) return;
  }
  for (int i = 0; i < count; ++i) {
    if (i == classPosition) continue;
    const Attribute* attribute = schema->getAttribute(i);
    const int at = place++;
    if (!attribute->isSelected()) continue;
    const int a = static_cast<int>(plan.size());
    if (a > l.MaxAtt) break;
    const distanceType kind = attribute->GetTipoDistancia();
    if (l.SpecialStatus[static_cast<std::size_t>(a)] != plainAttribute || !l.isDiscrete(a)) return;
    plan.push_back({at, attribute, attribute->GetTotalModalidades(), kind == discretized});
  }
  scorePlan_ = std::move(plan);
}

bool C45::cellsByPlan(const Row<float>& row, _attribute_value* cells) {
  if (row.GetSize() + 1 != sample->getListOfAttributes()->GetTotalAttributes()) return false;
  const float* values = row.data();
  const TreeLearner& l = *tree;
  for (std::size_t a = 0; a < scorePlan_.size(); ++a) {
    const ScoreColumn& c = scorePlan_[a];
    const float stored = values[c.place];
    // The code of the discrete view, as a real and back.
    const int viewCode =
        truncateCode(c.discretized ? c.attribute->GetPureValue(stored) : stored);
    if (viewCode < 0 || viewCode >= (1 << 24)) return false;
    if (viewCode == c.missingCode)
      cells[a].code = 0;
    else if (viewCode < l.MaxAttVal[a] && l.hasIndexNames(static_cast<int>(a)))
      cells[a].code = viewCode + 1;
    else
      return false;
  }
  return true;
}

double* C45::GetClassFrequencies(Row<float>* row) {
  ListOfAttributes* schema = sample->getListOfAttributes();
  TreeLearner& l = *tree;
  if (!scorePlanned_) planScores();
  if (useScorePlan && !scorePlan_.empty()) {
    std::vector<_attribute_value>& cells = scoreCells_;
    cells.assign(static_cast<std::size_t>(l.MaxAtt + 2), _attribute_value{0});
    if (cellsByPlan(*row, cells.data())) {
      std::vector<float>& sums = scoreSums_;
      sums.assign(static_cast<std::size_t>(l.MaxClass + 1), 0.0f);
      l.Classify(cells.data(), l.Pruned.get(), 1.0f, sums);
      auto* result = new double[static_cast<std::size_t>(classCount > 0 ? classCount : 0)]();
      for (int c = 0; c < classCount && c < static_cast<int>(sums.size()); ++c)
        result[c] = sums[static_cast<std::size_t>(c)];
      return result;
    }
  }
  // The values in schema order, the class left out: in the discrete mode
  // the codes of the row, coded with the class's missing code in the class's
  // place.  The buffers are kept from row to row.
  std::vector<float>& values = scoreValues_;
  if (discrete) {
    Row<float>& full = scoreRow_;
    full = *row;
    full.insertElementAtPos(static_cast<float>(classCount), classPosition);
    scoreCodes_.resize(static_cast<std::size_t>(full.GetSize()));
    schema->getDiscretePositions(&full, scoreCodes_.data());
    values.clear();
    for (std::size_t i = 0; i < scoreCodes_.size(); ++i)
      if (static_cast<int>(i) != classPosition) values.push_back(static_cast<float>(scoreCodes_[i]));
  } else {
    values.assign(row->begin(), row->end());
  }

  std::vector<_attribute_value>& cells = scoreCells_;
  cells.resize(static_cast<std::size_t>(l.MaxAtt + 2));
  for (auto& c : cells) c.code = 0;
  const int count = schema->GetTotalAttributes();
  int a = 0;
  std::size_t j = 0;
  for (int i = 0; i < count && j < values.size(); ++i) {
    if (i == classPosition) continue;
    const Attribute* attribute = schema->getAttribute(i);
    const float v = values[j++];
    if (!attribute->isSelected()) continue;
    if (a > l.MaxAtt) break;
    // The value's text (GetStringValue) read as a case value is read.
    _attribute_value& cell = cells[static_cast<std::size_t>(a)];
    if (l.SpecialStatus[static_cast<std::size_t>(a)] == ignoredAttribute) {
      cell.code = 0;
    } else if (attribute->GetTipoDistancia() != continuous &&
               !(attribute->isDiscretized() && v == kMissingReal)) {
      // The text of a code: "?" for the missing code, else the code.
      int code = truncateCode(v);
      if (code == attribute->GetTotalModalidades()) {
        if (l.isDiscrete(a))
          cell.code = 0;
        else
          cell.real = missingTreeReal();
      } else if (l.isDiscrete(a)) {
        cell.code = l.discreteValueOfCode(a, code);
      } else {
        cell.real = l.continuousValue(a, attribute->GetStringValue(v));
      }
    } else {
      const std::string text = attribute->GetStringValue(v);
      if (l.isDiscrete(a))
        cell.code = l.discreteValue(a, text);
      else
        cell.real = l.continuousValue(a, text);
    }
    ++a;
  }

  std::vector<float>& sums = scoreSums_;
  sums.assign(static_cast<std::size_t>(l.MaxClass + 1), 0.0f);
  l.Classify(cells.data(), l.Pruned.get(), 1.0f, sums);
  auto* result = new double[static_cast<std::size_t>(classCount > 0 ? classCount : 0)]();
  for (int c = 0; c < classCount && c < static_cast<int>(sums.size()); ++c)
    result[c] = sums[static_cast<std::size_t>(c)];
  return result;
}

}  // namespace Ondrel
