// The learner's reader of the attribute description file and the case file.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "models/tree/c45_learner.h"

namespace Ondrel {

namespace {

// Delimiter takes this value once the text has run out; it is kept apart from the -1 that get()
// and peek() return at the end.
constexpr int kEndOfFile = 255;
// Error stops the process on the eleventh counted message, because the check is made after the
// increment.
constexpr int kErrorLimit = 10;

// Ends the process with the failure status after what was written.
[[noreturn]] void failNow() {
  // Flushes what printf has written so those messages come out before stop() is called.
  std::fflush(stdout);
  stop();
}

// Whether the text is the decimal form of a value 0 <= n < count as written
// by "%d": digits only, no leading zero unless it is "0".
bool canonicalIndex(std::string_view text, int count, int* n) {
  // Ten digits cannot overflow the long long, and every value below an int count has at most ten
  // digits.
  if (text.empty() || text.size() > 10) return false;
  // Only the form "%d" writes, so "01" or "00" is never taken as an index.
  if (text.size() > 1 && text[0] == '0') return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // With count 3, "2" gives n = 2, while "3" and "12" are rejected.
  if (value >= count) return false;
  *n = static_cast<int>(value);
  return true;
}

// Whether names[first..last] are "0", "1", ... in order.
bool namesAreIndices(const std::vector<std::string>& names, int first, int last) {
  char buffer[16];
  for (int k = first; k <= last; ++k) {
    // The name at first must be "0", so names {"", "0", "1"} with first 1 and last 2 pass.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, k - first);
    if (names[static_cast<std::size_t>(k)] != std::string_view(buffer, r.ptr - buffer)) return false;
  }
  return true;
}

}  // namespace

TreeLearner::TreeLearner() = default;
TreeLearner::~TreeLearner() = default;

// Type 0 ends the process at once; every other type prints its message and counts toward the error
// limit.
void TreeLearner::Error(int type, const std::string& name, const std::string& value) {
  std::printf("\nERROR:  ");
  switch (type) {
    case 0:
      std::printf("cannot open file %s%s\n", name.c_str(), value.c_str());
      failNow();
    case 1:
      std::printf("colon expected after attribute name %s\n", name.c_str());
      break;
    case 2:
      std::printf("unexpected eof while reading attribute %s\n", name.c_str());
      break;
    case 3:
      std::printf("attribute %s has only one value\n", name.c_str());
      break;
    case 4:
      // MaxItem holds the index of the case being read, so adding one numbers cases from 1 in
      // messages.
      std::printf("case %d's value of '%s' for attribute %s is illegal\n", MaxItem + 1,
                  value.c_str(), name.c_str());
      break;
    case 5:
      std::printf("case %d's class of '%s' is illegal\n", MaxItem + 1, value.c_str());
      break;
    default:
      break;
  }
  if (++messageCount > kErrorLimit) {
    std::printf("Error limit exceeded\n");
    failNow();
  }
}

// Linear search where the lowest matching index wins; it returns first - 1 when nothing matches,
// e.g. 0 when first is 1.
int TreeLearner::Which(std::string_view text, const std::vector<std::string>& names, int first,
                       int last) {
  for (int k = first; k <= last; ++k)
    if (names[static_cast<std::size_t>(k)] == text) return k;
  return first - 1;
}

namespace {

// The characters that never end, escape or change a name.
struct PlainCharacters {
  // Indexed by the character's value as an unsigned byte, from 0 to 255.
  bool plain[256];
  PlainCharacters() {
    for (bool& p : plain) p = true;
    // A period is not plain because it ends a name only before a blank, a tab, a line feed, a
    // comment or the end.
    for (unsigned char c : {' ', '\t', '\n', ':', ',', '|', '.', '\\'}) plain[c] = false;
  }
};
const PlainCharacters kPlain;

}  // namespace

// Returns false only when the text ends before any name; otherwise Delimiter is the character that
// ended the name, with a line feed after a trailing comment and kEndOfFile at the end.
bool TreeLearner::ReadName(NameSource& in, std::string& name) {
  int c = in.get();
  // Blanks, tabs, line feeds and comments before the name.
  while (c == ' ' || c == '\t' || c == '\n' || c == '|') {
    if (c == '|') {
      while (c != '\n' && c != -1) c = in.get();
      // A comment that runs to the end of the text leaves no name.
      if (c == -1) break;
    }
    c = in.get();
  }
  if (c == -1) {
    Delimiter = kEndOfFile;
    return false;
  }
  std::string& text = name;
  text.clear();
  std::size_t kept = 0;  // trailing characters from here on may be trimmed
  for (;; c = in.get()) {
    // plain[0] is true, so the c != -1 test is what keeps the end of the text out of the name.
    if (kPlain.plain[c < 0 ? 0 : c] && c != -1) {
      text += static_cast<char>(c);
      // Copies the rest of a run of plain characters in one append instead of looping once per
      // character.
      const char* from = in.skipPlain(kPlain.plain);
      text.append(from, in.position());
      continue;
    }
    if (c == -1 || c == ':' || c == ',' || c == '\n' || c == '|') break;
    if (c == '.') {
      int next = in.peek();
      // "1.5" stays whole, while "yes." ends the name "yes" and drops the period.
      if (next == ' ' || next == '\t' || next == '\n' || next == '|' || next == -1) break;
      text += '.';
      // The character after an inner period is kept as it is, even a colon or comma, or else the
      // one after a backslash.
      c = in.get();
      if (c == '\\') {
        c = in.get();
        if (c == -1) break;
      }
      text += static_cast<char>(c);
      kept = text.size();
      continue;
    }
    // A backslash makes the next character part of the name, whatever it is.
    if (c == '\\') {
      c = in.get();
      if (c == -1) break;
      text += static_cast<char>(c);
      kept = text.size();
      continue;
    }
    // A blank or a tab.
    text += static_cast<char>(c);
    // A run of blanks becomes one blank; tabs are not merged.
    if (c == ' ')
      while (in.peek() == ' ') in.get();
  }
  if (c == -1) {
    Delimiter = kEndOfFile;
  } else if (c == '|') {
    // The rest of the line is a comment.
    while (c != '\n' && c != -1) c = in.get();
    // The comment counts as the end of the line.
    Delimiter = c == -1 ? kEndOfFile : '\n';
  } else {
    Delimiter = c;
  }
  std::size_t end = text.size();
  // "red  ," becomes "red " while it is read and "red" after this trimming.
  while (end > kept && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n'))
    --end;
  text.resize(end);
  return true;
}

void TreeLearner::readWholeFile(const std::string& file, std::string* text) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // Error 0 does not return, so f is open from here on.
  if (f == nullptr) Error(0, file, "");
  text->clear();
  // The size stays -1 if seeking fails, and ftell can also give -1; either way the loop below
  // reads everything.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    size = std::ftell(f);
    std::rewind(f);
  }
  bool failed = false;
  if (size > 0) {
    text->resize(static_cast<std::size_t>(size));
    std::size_t got = std::fread(text->data(), 1, text->size(), f);
    // Shrinks to the bytes actually read when the file held less than ftell reported.
    text->resize(got);
  }
  // Whatever is left (or everything, when the size is unknown).
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, got);
  failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) Error(0, file, "");
}

// Values are canonical when they are "0", "1", ... in order; bounded discrete attributes are never
// canonical, because their names are added while cases are read.
void TreeLearner::indexValues(int a) {
  auto i = static_cast<std::size_t>(a);
  const std::vector<std::string>& names = AttValName[i];
  canonical_[i] = SpecialStatus[i] != boundedDiscrete && namesAreIndices(names, 1, MaxAttVal[i]);
  valueIndex_[i].clear();
  if (!canonical_[i])
    for (int k = MaxAttVal[i]; k >= 1; --k) valueIndex_[i][names[static_cast<std::size_t>(k)]] = k;
}

void TreeLearner::GetNames() {
  std::string text;
  readWholeFile(FileName, &text);
  readNames(std::move(text));
}

void TreeLearner::readNames(std::string text) {
  NameSource in(std::move(text));
  std::string buffer;

  ClassName.clear();
  MaxClass = -1;
  // Class names come first, separated by commas: "yes, no." leaves MaxClass at 1.
  do {
    ReadName(in, buffer);
    ClassName.push_back(buffer);
    ++MaxClass;
  } while (Delimiter == ',');

  AttName.clear();
  AttValName.clear();
  MaxAttVal.clear();
  SpecialStatus.clear();
  bound.clear();
  MaxAtt = -1;
  while (ReadName(in, buffer)) {
    // A missing colon is reported, but the line is still read as an attribute.
    if (Delimiter != ':') Error(1, buffer, "");
    ++MaxAtt;
    AttName.push_back(buffer);
    MaxAttVal.push_back(0);
    SpecialStatus.push_back(plainAttribute);
    bound.push_back(0);
    // Slot 0 of each value list is left empty so that value codes start at 1 and code 0 can mean
    // missing.
    AttValName.emplace_back(1);  // index 0 unused
    auto a = static_cast<std::size_t>(MaxAtt);
    std::vector<std::string>& values = AttValName[a];
    do {
      if (!ReadName(in, buffer)) {
        Error(2, AttName[a], "");
        break;
      }
      values.push_back(buffer);
      ++MaxAttVal[a];
    } while (Delimiter == ',');

    if (MaxAttVal[a] == 1) {
      const std::string& only = values[1];
      // "continuous" keeps plainAttribute with no values.
      if (only == "continuous") {
      } else if (only.compare(0, 8, "discrete") == 0) {
        SpecialStatus[a] = boundedDiscrete;
        std::string rest = only.substr(8);
        // For "discrete 4", rest is " 4" and atoi skips the blank to give 4.
        int n = std::atoi(rest.c_str());
        if (n <= 1) {
          std::printf("** %s: illegal number of discrete values\n", AttName[a].c_str());
          failNow();
        }
        bound[a] = n;
        // Slot 0 now holds the text after "discrete"; slots 1 to n fill in as cases show new
        // values.
        values.assign(1, rest);
        if (n > MaxDiscrVal) MaxDiscrVal = n;
      } else if (only == "ignore") {
        SpecialStatus[a] = ignoredAttribute;
      } else {
        Error(3, AttName[a], "");
      }
      // Every single-value keyword leaves MaxAttVal at 0; a bounded discrete attribute counts up
      // from there as it meets new values.
      MaxAttVal[a] = 0;
      if (SpecialStatus[a] != boundedDiscrete) values.resize(1);
    } else if (MaxAttVal[a] > MaxDiscrVal) {
      MaxDiscrVal = MaxAttVal[a];
    }
  }

  canonical_.assign(AttName.size(), 0);
  valueIndex_.assign(AttName.size(), {});
  for (int a = 0; a <= MaxAtt; ++a) indexValues(a);
  // Class codes start at 0, so the class names are checked from index 0.
  classCanonical_ = namesAreIndices(ClassName, 0, MaxClass);
  classIndex_.clear();
  if (!classCanonical_)
    for (int k = MaxClass; k >= 0; --k) classIndex_[ClassName[static_cast<std::size_t>(k)]] = k;
}

// Returns a value code from 1 up, with 0 for a missing "?" and for an illegal value after it is
// reported.
std::int32_t TreeLearner::discreteValue(int a, std::string_view text) {
  auto i = static_cast<std::size_t>(a);
  if (text == "?") return 0;
  int n;
  if (canonical_[i]) {
    // Canonical text "k" maps to code k + 1, so "2" gives 3.
    if (canonicalIndex(text, MaxAttVal[i], &n)) return n + 1;
  } else if (SpecialStatus[i] == boundedDiscrete) {
    n = Which(text, AttValName[i], 1, MaxAttVal[i]);
    if (n >= 1) return n;
  } else {
    auto found = valueIndex_[i].find(std::string(text));
    if (found != valueIndex_[i].end()) return found->second;
  }
  // An unseen value of a bounded attribute takes the next code; with "discrete 3", a fourth
  // distinct value stops the process.
  if (SpecialStatus[i] == boundedDiscrete) {
    ++MaxAttVal[i];
    if (MaxAttVal[i] > bound[i]) {
      std::printf("\nToo many values for %s (max %d)\n", AttName[i].c_str(), bound[i]);
      failNow();
    }
    AttValName[i].emplace_back(text);
    return MaxAttVal[i];
  }
  Error(4, AttName[i], std::string(text));
  return 0;
}

// Canonical codes map to code + 1 directly; any other code goes through its decimal text, so -1 is
// looked up as "-1".
std::int32_t TreeLearner::discreteValueOfCode(int a, int code) {
  auto i = static_cast<std::size_t>(a);
  if (canonical_[i] && code >= 0 && code < MaxAttVal[i]) return code + 1;
  char buffer[16];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, code);
  return discreteValue(a, std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
}

float TreeLearner::continuousValue(int a, std::string_view text) {
  if (text == "?") return missingTreeReal();
  // Plain decimal texts convert exactly as strtod converts them; strtod
  // itself takes the others (signs, hexadecimal, overflow, trailing text).
  double v = 0;
  // from_chars rejects a leading '+' and empty text, so those go straight to strtod.
  if (!text.empty() && text.front() != '+') {
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return static_cast<float>(v);
  }
  std::string value(text);
  char* end = nullptr;
  v = std::strtod(value.c_str(), &end);
  // Empty text or text strtod cannot wholly consume is reported, and the value it parsed is still
  // returned.
  if (value.empty() || *end != '\0') Error(4, AttName[static_cast<std::size_t>(a)], value);
  return static_cast<float>(v);
}

// The view points into the source text when the name needs no changes, or into scratch otherwise,
// so it holds only until scratch is next reused.
bool TreeLearner::ReadNameView(NameSource& in, std::string_view* name, std::string& scratch) {
  // A name of plain characters ended by ',', ':', a line feed or the end:
  // the text itself.
  const char* start = in.position();
  // The commonest name of a case file: one character and a comma or a line
  // feed.
  if (in.end() - start >= 2 && kPlain.plain[static_cast<unsigned char>(start[0])] &&
      (start[1] == ',' || start[1] == '\n')) {
    in.rewind(start + 2);
    Delimiter = start[1];
    *name = std::string_view(start, 1);
    return true;
  }
  int c = in.peek();
  if (c != -1 && kPlain.plain[c]) {
    in.skipPlain(kPlain.plain);
    const char* stop = in.position();
    c = in.peek();
    // A plain run ended by a blank, a period, a backslash or a comment needs ReadName's trimming
    // and escapes, so the view is not used then.
    if (c == ',' || c == ':' || c == '\n' || c == -1) {
      in.get();
      Delimiter = c == -1 ? kEndOfFile : c;
      *name = std::string_view(start, static_cast<std::size_t>(stop - start));
      return true;
    }
    // Goes back so that ReadName reads the same name again from its start.
    in.rewind(start);
  }
  if (!ReadName(in, scratch)) return false;
  *name = scratch;
  return true;
}

// Reads one name per attribute and then the class name; it returns false only when no name remains
// before the end.
bool TreeLearner::GetDescription(NameSource& in, _attribute_value* cells) {
  std::string scratch;
  std::string_view name;
  if (!ReadNameView(in, &name, scratch)) return false;
  for (int a = 0; a <= MaxAtt; ++a) {
    auto i = static_cast<std::size_t>(a);
    // An ignored attribute still takes up one name of the case.
    if (SpecialStatus[i] == ignoredAttribute) {
      cells[a].code = 0;
    } else if (canonical_[i] && name.size() == 1 && name[0] >= '0' && name[0] <= '9' &&
               name[0] - '0' < MaxAttVal[i]) {
      // The commonest value: one digit, the index of a value.
      cells[a].code = name[0] - '0' + 1;
    } else if (isDiscrete(a)) {
      cells[a].code = discreteValue(a, name);
    } else {
      cells[a].real = continuousValue(a, name);
    }
    // At the end of the text the last name stands.
    std::string_view next;
    // Names are read one ahead, so after the last attribute name holds the class name.
    if (ReadNameView(in, &next, scratch)) name = next;
  }
  int c = -1;
  int n;
  if (classCanonical_) {
    if (canonicalIndex(name, MaxClass + 1, &n)) c = n;
  } else {
    auto found = classIndex_.find(std::string(name));
    if (found != classIndex_.end()) c = found->second;
  }
  if (c < 0) {
    Error(5, "", std::string(name));
    // An unknown class is reported and stored as class 0.
    c = 0;
  }
  // The class takes the cell after the attributes, which is why a row is MaxAtt + 2 cells wide.
  cells[MaxAtt + 1].code = c;
  return true;
}

void TreeLearner::GetData(const std::string& caseFile) {
  std::string text;
  readWholeFile(caseFile, &text);
  readCases(std::move(text));
}

void TreeLearner::readCases(std::string text) {
  const auto width = static_cast<std::size_t>(MaxAtt + 2);
  // Room for one case per line, grown when a line holds more.
  std::size_t lines = 1;
  for (char ch : text) lines += ch == '\n';
  cellCount_ = (lines + 1) * width;
  cells_.reset(new _attribute_value[cellCount_]);
  offerHugePages(cells_.get(), cellCount_ * sizeof(_attribute_value));
  NameSource in(std::move(text));
  int i = 0;
  for (;; ++i) {
    // Set before reading so that error messages number this case as i + 1.
    MaxItem = i;
    const std::size_t end = static_cast<std::size_t>(i + 1) * width;
    if (end > cellCount_) {
      // Doubling plus one row always makes room for row i.
      std::size_t grown = 2 * cellCount_ + width;
      std::unique_ptr<_attribute_value[]> more(new _attribute_value[grown]);
      offerHugePages(more.get(), grown * sizeof(_attribute_value));
      std::copy(cells_.get(), cells_.get() + end - width, more.get());
      cells_ = std::move(more);
      cellCount_ = grown;
    }
    // Row i is written into even when the read fails at the end, which is why a spare row is kept.
    if (!GetDescription(in, cells_.get() + static_cast<std::size_t>(i) * width)) break;
  }
  MaxItem = i - 1;
  Item.resize(static_cast<std::size_t>(i));
  // Item points into cells_, so the buffer must not be reallocated after this.
  for (std::size_t k = 0; k < Item.size(); ++k) Item[k] = cells_.get() + k * width;
}

// Returns false without changing the learner unless the width matches and every attribute is plain
// and canonical, along with the classes; a refused table is freed with the parameter.
bool TreeLearner::adoptCases(std::unique_ptr<_attribute_value[]> cells, std::size_t rows,
                             std::size_t width, const std::int32_t* high) {
  if (width != static_cast<std::size_t>(MaxAtt + 2) || !classCanonical_) return false;
  if (rows > 0 && cells == nullptr) return false;
  for (int a = 0; a <= MaxAtt; ++a) {
    auto i = static_cast<std::size_t>(a);
    // A MaxAttVal of 0 rules out continuous attributes.
    if (SpecialStatus[i] != plainAttribute || MaxAttVal[i] <= 0 || !canonical_[i]) return false;
  }
  // The largest cell of each column.
  std::vector<std::int32_t> largest(width, 0);
  // When high is given, its values stand for the column maxima and the cells are not scanned.
  if (high != nullptr) {
    largest.assign(high, high + width);
  } else {
    const _attribute_value* row = cells.get();
    for (std::size_t r = 0; r < rows; ++r, row += width)
      for (std::size_t a = 0; a < width; ++a) {
        if (row[a].code < 0) return false;
        largest[a] = std::max(largest[a], row[a].code);
      }
  }
  for (std::size_t a = 0; a < width; ++a)
    if (largest[a] > (a + 1 < width ? MaxAttVal[a] : MaxClass)) return false;
  cells_ = std::move(cells);
  // An adopted table has no spare row.
  cellCount_ = rows * width;
  MaxItem = static_cast<int>(rows) - 1;
  Item.resize(rows);
  for (std::size_t k = 0; k < rows; ++k) Item[k] = cells_.get() + k * width;
  // Reading stops at the end of the text.
  Delimiter = kEndOfFile;
  casesAdopted_ = true;
  return true;
}

}  // namespace Ondrel
