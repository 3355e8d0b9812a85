/*
 * Tests how data files are read into samples and how rows and samples are cut, copied and counted.
 * Most tests write a metadata file (d.mas) and a data file (d.all) into a TempDir and then build
 * an MLSample, which reads the schema, an optional positions file (d.pos) and then the rows.
 * Categorical and ordinal values become their index in the domain, and a missing value "?" becomes
 * the domain size or kMissingReal. Reads that must fail run inside runInChild, and the test
 * compares the exact printed text and the exit status 1. Cases for the other line split call
 * setProgramVariant inside the child lambda, before the reader is built.
 */
#include "data/sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "foundation/variant.h"
#include "support/child.h"

using Ondrel::AttPattern;
using Ondrel::Container;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::ListOfOrderedAttributes;
using Ondrel::MLSample;
using Ondrel::Row;
using Ondrel::Sample;
using Ondrel::VerbosityClass;
using OndrelTest::runInChild;
using OndrelTest::TempDir;

namespace {

// colour (categorical red, green, blue), size (ordinal S, M, L), weight
// (continuous).
const char* const kMas = "0 colour: red, green, blue .\n1 size: S, M, L .\n2 weight:\n";

// Walks the sample's linked nodes from GetFirst along next and copies each row into a vector, so
// whole samples compare with EXPECT_EQ and print readably when a check fails.
template <class T>
std::vector<std::vector<T>> rowsOf(Sample<T>* sample) {
  std::vector<std::vector<T>> rows;
  for (auto* n = sample->GetFirst(); n != nullptr; n = n->next)
    rows.emplace_back(n->element->begin(), n->element->end());
  return rows;
}

// Sends x through its operator<< into a string, so tests can check the commas and line feeds that
// Row and Sample print with.
template <class T>
std::string printed(T& x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

// Builds a heap list of column positions, comma separated, that keeps the given order and repeats;
// {2, 0, 2} is used to tell apart the calls that follow the list from those that follow column
// order. The caller deletes it.
Container<int, list>* positions(std::initializer_list<int> values) {
  auto* p = new Container<int, list>(',');
  for (int v : values) p->insertElement(v);
  return p;
}

// Reads d.all with its metadata file kMas (or `mas`) in a child and
// returns what it printed and its status.
OndrelTest::ChildResult readInChild(const TempDir& dir, const std::string& data,
                                    const std::string& mas = kMas) {
  // d.mas is written beside d.all because the reader looks up the metadata file by taking the data
  // file's name and swapping its extension.
  dir.write("d.mas", mas);
  dir.write("d.all", data);
  // The sample is built and dropped inside the child, so a read that ends the process ends only
  // the child, and the test sees what was printed and the exit status.
  return runInChild([&] { MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr); });
}

// The messages of a line of d.all in `dir`: a value outside its attribute's
// domain, and a number of values other than the 3 attributes (pravik's
// split, where every separator ends a value).
std::string domainMessage(const TempDir& dir, const std::string& att, const std::string& value,
                          int line) {
  // An empty value gives "Value  has" with two blanks, which the empty-value cases rely on; line
  // numbers count from 1 and include empty lines.
  return "Error in att " + att + ". Value " + value + " has not been refered in its domain. File " +
         dir.file("d.all") + ", line " + std::to_string(line) + ".\n";
}

// The counts appear as "3:values", for example "3:5" for "1, 2, 3". The message begins with a line
// feed, and its wording about empty values belongs to the default split only.
std::string sizeMessage(const TempDir& dir, int values, int line) {
  return "\nDifferent size in  ListOfAttributes::getPositions: 3:" + std::to_string(values) +
         ". File " + dir.file("d.all") + ", line " + std::to_string(line) + " has " +
         std::to_string(values) +
         " values where the metadata file declares 3 attributes; every tab, blank and comma ends "
         "a value, so two in a row (a comma and a blank too) enclose an empty value.\n";
}

}  // namespace

// Traces the default split on stored reals. In "red,S,2.5", red is 0 (its index in red, green,
// blue), S is 0, and 2.5 is kept. "?" becomes 3, the number of values, for colour and size, and
// kMissingReal for weight. The empty line gives no row, so seven lines give six rows. Commas,
// blanks, tabs and CR LF all separate values, and 1e3 reads as 1000.
TEST(DataFile, RowsOfStoredReals) {
  TempDir dir;
  dir.write("d.mas", kMas);
  dir.write("d.all",
            "red,S,2.5\r\n"
            "blue M -1\n"
            "\n"                // an empty line gives no row
            "green\tL\t1e3\n"
            "?,?,?\n"           // every value missing: codes, not an error
            "red,L,7,\n"        // a separator at the end adds no value
            "green,S,3.5");     // the last line has no line feed
  // Building the object reads d.mas, checks for d.pos and reads every row of d.all. The default
  // VerbosityClass echoes no attributes, and nullptr leaves the built-in separators in place.
  MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
  EXPECT_EQ(s.getSize(), 6);
  EXPECT_EQ(rowsOf(s.getSample()),
            (std::vector<std::vector<float>>{{0, 0, 2.5f},
                                             {2, 1, -1},
                                             {1, 2, 1000},
                                             {3, 3, kMissingReal},
                                             {0, 2, 7},
                                             {1, 0, 3.5f}}));
  EXPECT_EQ(s.getFileName(), dir.file("d.all"));
  // The positions file name is formed by swapping .all for .pos even when no d.pos exists.
  EXPECT_EQ(s.getPositionsFileName(), dir.file("d.pos"));
  // No d.pos exists here, so the schema is the plain kind; the next test shows the ordered one.
  EXPECT_EQ(s.getListOfAttributes()->getName(), "ListOfAttributes");
  EXPECT_EQ(s.getListOfAttributes()->GetTotalAttributes(), 3);

  // A last line of a single character is read too.
  dir.write("one.mas", "2 x:\n");
  // A last line "5" of a single character and no line feed still gives its row, so the final value
  // is not lost.
  dir.write("one.all", "4\n5");
  MLSample<float> one(dir.file("one.all"), VerbosityClass(), nullptr);
  EXPECT_EQ(rowsOf(one.getSample()), (std::vector<std::vector<float>>{{4}, {5}}));
}

// With d.pos present, the schema becomes ordered and the distance between attributes 0 and 2 is
// 300 - 100 = 200. After d.pos is removed, the same d.all gives a plain schema and identical rows,
// so positions affect only the schema and not the coding.
TEST(DataFile, PositionsFileGivesAnOrderedSchemaWithTheSameRows) {
  TempDir dir;
  dir.write("d.mas", kMas);
  dir.write("d.all", "red,S,1\nblue,L,2\n");
  dir.write("d.pos", "100\n200\n300\n");
  MLSample<float> ordered(dir.file("d.all"), VerbosityClass(), nullptr);
  EXPECT_EQ(ordered.getListOfAttributes()->getName(), "ListOfOrderedAttributes");
  EXPECT_EQ(ordered.getListOfAttributes()->getBasicDistance(0, 2), 200.0);
  // Deleting d.pos sends the second reader down the plain path.
  std::remove(dir.file("d.pos").c_str());
  MLSample<float> plain(dir.file("d.all"), VerbosityClass(), nullptr);
  EXPECT_EQ(plain.getListOfAttributes()->getName(), "ListOfAttributes");
  EXPECT_EQ(rowsOf(plain.getSample()), rowsOf(ordered.getSample()));
}

// Under the default split every tab, blank and comma ends a value, so ", " encloses an empty value
// and shifts the count. The Brisel variant instead treats each run of separators as a single
// separator.
TEST(DataFile, ValuesAndSeparatorsInBothLineSplits) {
  TempDir dir;
  // "1, 2, 3" holds five values, two of them empty.
  auto r = readInChild(dir, "1, 2, 3\n", "2 a:\n2 b:\n2 c:\n");
  EXPECT_EQ(r.out, sizeMessage(dir, 5, 1));
  EXPECT_EQ(r.status, 1);
  // A separator at the start gives an empty first value.
  r = readInChild(dir, ",red,S,1\n");
  EXPECT_EQ(r.out, sizeMessage(dir, 4, 1));
  // With three values the count passes, and the empty first value is looked up in colour's domain
  // and refused there.
  r = readInChild(dir, ",S,1\n");
  EXPECT_EQ(r.out, domainMessage(dir, "colour", "", 1));
  EXPECT_EQ(r.status, 1);
  // A carriage return alone ends a line.
  r = readInChild(dir, "red,S\r,1\n");
  EXPECT_EQ(r.out, sizeMessage(dir, 2, 1));

  // The other builds split at runs of separators.
  dir.write("d.mas", kMas);
  // Doubled commas, blanks around S, CR LF, leading blanks and doubled tabs each collapse under
  // Brisel, so the rows read as red S 1 and blue L 2, which are 0,0,1 and 2,2,2.
  dir.write("d.all", "red,, S ,,1\r\n  blue\tL\t\t2\n");
  r = runInChild([&] {
    Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
    MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
    // A printed sample joins values with commas and rows with line feeds, with no line feed after
    // the last row.
    std::cout << *s.getSample();
  });
  EXPECT_EQ(r.out, "0,0,1\n2,2,2");
  EXPECT_EQ(r.status, 0);
  // Their length message has no word on empty values, which they never
  // give.
  dir.write("d.all", "red S 1\nblue,\tL\n");
  r = runInChild([&] {
    Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
    MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
  });
  // This is the same count message with the empty-value sentence removed.
  EXPECT_EQ(r.out, "\nDifferent size in  ListOfAttributes::getPositions: 3:2. File " +
                       dir.file("d.all") +
                       ", line 2 has 2 values where the metadata file declares 3 attributes.\n");
  EXPECT_EQ(r.status, 1);

  // Separators given by the caller.
  dir.write("semi.mas", "0 a: x y .\n2 b:\n");
  dir.write("semi.all", "y;1.5\nx;?\n");
  // The caller's separator string ";" replaces the built-in separators. y is index 1 in "x y", and
  // "?" in the continuous column becomes kMissingReal.
  MLSample<float> semi(dir.file("semi.all"), VerbosityClass(), ";");
  EXPECT_EQ(rowsOf(semi.getSample()), (std::vector<std::vector<float>>{{1, 1.5f}, {0, kMissingReal}}));
}

// A continuous value that is not a finite number written in decimal as a
// whole is refused with the attribute's domain message, in both line
// splits; so is one that reads as the largest real, the missing code, with
// a word on why.
TEST(DataFile, ContinuousValuesMustBeFiniteNumbers) {
  TempDir dir;
  struct Case {
    std::string line;
    std::string value;
  };
  // The cases cover a word, a value beyond float range (1e39), nan, an infinity, trailing letters,
  // hexadecimal, two points, a bare exponent and a doubled exponent.
  std::vector<Case> cases = {{"red,S,abc\n", "abc"},     {"red,S,1e39\n", "1e39"},
                             {"red,S,nan\n", "nan"},     {"red,S,-inf\n", "-inf"},
                             {"red,S,12abc\n", "12abc"}, {"red,S,0x10\n", "0x10"},
                             {"red,S,1.5.3\n", "1.5.3"}, {"red,S,1e\n", "1e"},
                             {"red,S,1e2e\n", "1e2e"}};
  const std::string why =
      " It reads as the largest single-precision real, which is the code of a missing value (a "
      "missing value is written ?).\n";
  // runs false reads with the default split and runs true switches the child to Brisel, so both
  // splits must refuse the same texts with the same message.
  for (bool runs : {false, true}) {
    for (const Case& c : cases) {
      dir.write("d.mas", kMas);
      dir.write("d.all", "blue,M,1\n" + c.line);
      auto r = runInChild([&] {
        if (runs) Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
        MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
      });
      EXPECT_EQ(r.out, domainMessage(dir, "weight", c.value, 2)) << c.line << runs;
      EXPECT_EQ(r.status, 1);
    }
    for (const char* largest : {"3.4028234e38", "3.4028235e38"}) {
      dir.write("d.mas", kMas);
      dir.write("d.all", std::string("blue,M,1\n\nred,S,") + largest + "\n");
      auto r = runInChild([&] {
        if (runs) Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
        MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
      });
      const std::string message = domainMessage(dir, "weight", largest, 3);
      // The domain message loses its final line feed and gets the why sentence appended, which
      // ends with its own line feed.
      EXPECT_EQ(r.out, message.substr(0, message.size() - 1) + why) << largest << runs;
      EXPECT_EQ(r.status, 1);
    }
  }
  // What was read before stays read, whatever the split: signs, points,
  // exponents, and the blanks and carriage return that the runs split
  // leaves around a value.
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n2 d:\n");
  // Leading and trailing points, a plus sign, -0, 1E5 and 1e-3 are all read. -3.4028235e38 becomes
  // -kMissingReal, which is not the missing code. 3.4028233e38 becomes the float just below the
  // missing code, so it is kept.
  dir.write("d.all", ".5,5.,+5,-0\n1E5,1e-3,-3.4028235e38,3.4028233e38\n");
  MLSample<float> plain(dir.file("d.all"), VerbosityClass(), nullptr);
  const std::vector<std::vector<float>> expected = {
      {0.5f, 5, 5, 0}, {100000, 0.001f, -kMissingReal, std::nextafter(kMissingReal, 0.0f)}};
  EXPECT_EQ(rowsOf(plain.getSample()), expected);
  // The same values use ";" with stray blanks and CRs around them. Both the default split and
  // Brisel with ";" must give the expected rows, each printing 1 when equal, so "11" means both
  // passed.
  dir.write("d.all", ".5;5.;+5 ;-0\r\r\n 1E5; 1e-3;-3.4028235e38 ;3.4028233e38\r\n");
  auto r = runInChild([&] {
    MLSample<float> semi(dir.file("d.all"), VerbosityClass(), ";");
    std::cout << (rowsOf(semi.getSample()) == expected);
    Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
    MLSample<float> runs(dir.file("d.all"), VerbosityClass(), ";");
    std::cout << (rowsOf(runs.getSample()) == expected);
  });
  EXPECT_EQ(r.out, "11");
  EXPECT_EQ(r.status, 0);
  // An empty value between two separators.
  r = readInChild(dir, "red,,S\n", "0 colour: red .\n2 weight:\n1 size: S .\n");
  EXPECT_EQ(r.out, domainMessage(dir, "weight", "", 1));
  EXPECT_EQ(r.status, 1);
}

// Each step removes the previous error to expose the next, showing the order of checks: a missing
// d.mas, a d.pos with too few rows, a missing d.all, an empty d.all, and then row-by-row checks.
TEST(DataFile, ErrorsComeInReadingOrder) {
  TempDir dir;
  const std::string data = dir.file("d.all");
  // The metadata file before the data file.
  auto r = runInChild([&] { MLSample<float> s(data, VerbosityClass(), nullptr); });
  EXPECT_EQ(r.out, "Error, file " + dir.file("d.mas") + " does not exist\n");
  EXPECT_EQ(r.status, 1);
  // The positions file before the data file.
  dir.write("d.mas", kMas);
  // Two positions for three attributes fail while the schema is built, before d.all, which still
  // does not exist, is opened.
  dir.write("d.pos", "1\n2\n");
  r = runInChild([&] { MLSample<float> s(data, VerbosityClass(), nullptr); });
  EXPECT_EQ(r.out,
            "Error in ListOfOrderedAttributes::readPositions, there are 2 rows in file pos while "
            "there are 3 attributes\n");
  std::remove(dir.file("d.pos").c_str());
  // Then the data file's opening errors.
  r = runInChild([&] { MLSample<float> s(data, VerbosityClass(), nullptr); });
  // With d.pos removed, the schema reads cleanly and the missing d.all is the next failure.
  EXPECT_EQ(r.out, "\nFile \"" + data + "\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);
  // readInChild writes d.mas again along with an empty d.all, which has no line at all to read.
  r = readInChild(dir, "");
  EXPECT_EQ(r.out, "\nFile " + data + " does not have data.\n");
  EXPECT_EQ(r.status, 1);
  // Then row by row: the length before any value of the row.
  // The lines are counted in the file, empty ones included.
  r = readInChild(dir, "red,S,1\n\nbrown,S,1,2\n");
  EXPECT_EQ(r.out, sizeMessage(dir, 4, 3));
  r = readInChild(dir, "red,XL,1\nbrown,S,1,2\n");
  EXPECT_EQ(r.out, domainMessage(dir, "size", "XL", 1));
  // Values are checked left to right, so brown in colour fails before XL in size is looked at.
  r = readInChild(dir, "brown,XL,1\n");
  EXPECT_EQ(r.out, domainMessage(dir, "colour", "brown", 1));
  // The verbose reader echoes the attributes before the rows are read.
  dir.write("d.all", "red,S,x\n");
  // With attributeDescription set, every attribute's name, kind and values are echoed before any
  // row is read. The output is therefore the echo, then a blank, then the error for x.
  r = runInChild([&] {
    VerbosityClass v;
    v.attributeDescription = true;
    MLSample<float> s(data, v, nullptr);
  });
  EXPECT_EQ(r.out,
            "\n Att: colour, type: categorical, values: red,green,blue"
            "\n Att: size, type: ordinal, values: S,M,L"
            "\n Att: weight, type: continuous\n " +
                domainMessage(dir, "weight", "x", 1));
}

// 3000 categorical attributes of four values each (the fourth alternates between X and LONGERNAME)
// over 200 rows test long metadata and long lines. Every seventh column is "?" and becomes 4, the
// domain size. Other multiples of three are AB (code 1), and the rest are BB (code 2).
TEST(DataFile, LongLinesAndManyRows) {
  TempDir dir;
  std::string mas;
  std::string line;
  const int columns = 3000;
  for (int c = 0; c < columns; ++c) {
    mas += "0 s" + std::to_string(c) + ": AA, AB, BB, " + (c % 2 ? "LONGERNAME" : "X") + " .\n";
    line += std::string(c ? "," : "") + (c % 7 == 0 ? "?" : c % 3 == 0 ? "AB" : "BB");
  }
  std::string data;
  for (int r = 0; r < 200; ++r) data += line + "\n";
  dir.write("big.mas", mas);
  dir.write("big.all", data);
  MLSample<float> s(dir.file("big.all"), VerbosityClass(), nullptr);
  ASSERT_EQ(s.getSize(), 200);
  // Every row is the same line, so checking the last row also shows that all 200 rows were read in
  // full.
  const Row<float>& last = *s.getSample()->GetLastElement();
  ASSERT_EQ(last.GetSize(), columns);
  for (int c = 0; c < columns; ++c)
    ASSERT_EQ(last[c], c % 7 == 0 ? 4.0f : c % 3 == 0 ? 1.0f : 2.0f) << c;
}

// Sample<int> defaults to list and ListOfPointers, so both names are the same type.
static_assert(std::is_same_v<Sample<int, list, Ondrel::ListOfPointers>, Sample<int>>);

// Plain Samples read a file with no metadata, one row per line, with values split at blanks and
// commas. For texts an empty line gives no row and "?" stays as text but is counted as missing.
TEST(Sample, ReadsTextsAndIntegers) {
  TempDir dir;
  const std::string file = dir.write("s.txt", "a,b,?\n\nc d\n?");
  Sample<std::string> texts(file, nullptr);
  EXPECT_EQ(rowsOf(&texts), (std::vector<std::vector<std::string>>{{"a", "b", "?"}, {"c", "d"}, {"?"}}));
  EXPECT_EQ(texts.getTotalMissingValues(), 2);
  EXPECT_EQ(printed(texts), "a,b,?\nc,d\n?");

  // An empty line is a row without values; an empty value reads as 0.
  const std::string ints = dir.write("i.txt", "1 2 3\n\n-4,,5\n");
  // Unlike the text reader, Sample<int> keeps the empty line as a row with no values and reads the
  // empty value between two commas as 0.
  Sample<int> rows(ints, nullptr);
  EXPECT_EQ(rowsOf(&rows), (std::vector<std::vector<int>>{{1, 2, 3}, {}, {-4, 0, 5}}));
  // The empty row prints as nothing between two line feeds.
  EXPECT_EQ(printed(rows), "1,2,3\n\n-4,0,5");

  // 1.5 has a fractional part, so it is refused as an integer and the child exits with 1.
  dir.write("bad.txt", "1 1.5\n");
  auto r = runInChild([&] { Sample<int> s(dir.file("bad.txt"), nullptr); });
  EXPECT_EQ(r.out, "Error in Sample<int>::ReadElement, 1.5 is not an integer\n");
  EXPECT_EQ(r.status, 1);
  dir.write("bad.txt", "1 x\n");
  r = runInChild([&] { Sample<int> s(dir.file("bad.txt"), nullptr); });
  EXPECT_EQ(r.out, "valxError in Sample<int>::ReadElement, x is not an integer\n");

  // The reader of reals: "?" is the missing real.
  dir.write("f.txt", "1.5 ?\n");
  // A default-constructed Sample<float> gets its rows later through GetInfo. "?" reads as
  // kMissingReal, and a malformed real ends the child.
  Sample<float> reals;
  reals.GetInfo(dir.file("f.txt"), nullptr);
  EXPECT_EQ(rowsOf(&reals), (std::vector<std::vector<float>>{{1.5f, kMissingReal}}));
  dir.write("bad.txt", "1 2.5.5\n");
  r = runInChild([&] {
    Sample<float> s;
    s.GetInfo(dir.file("bad.txt"), nullptr);
  });
  EXPECT_EQ(r.out, "Error in Sample<float>::ReadElement2.5.5\n");
  EXPECT_EQ(r.status, 1);
}

// The sample holds rows 0,1,2 / 1,1,0 / 2,0,2.
TEST(Sample, ColumnsRowsAndCounts) {
  Sample<int> s;
  for (const std::vector<int>& values : std::vector<std::vector<int>>{{0, 1, 2}, {1, 1, 0}, {2, 0, 2}}) {
    Row<int> row(values);
    s.insertElement(&row);
  }
  Container<int, list>* p = positions({2, 0, 2});
  // copyColumns with true keeps the listed columns once each, in column order, so {2, 0, 2} gives
  // columns 0 and 2. With false it follows the list, repeats included, giving columns 2, 0, 2.
  Sample<int>* kept = s.copyColumns(p, true);
  EXPECT_EQ(rowsOf(kept), (std::vector<std::vector<int>>{{0, 2}, {1, 0}, {2, 2}}));
  Sample<int>* listed = s.copyColumns(p, false);
  EXPECT_EQ(rowsOf(listed), (std::vector<std::vector<int>>{{2, 0, 2}, {0, 1, 0}, {2, 2, 2}}));

  Ondrel::Set<AttPattern, Ondrel::ListOfPointers> conditions;
  EXPECT_EQ(s.GetAbsoluteFrequency(&conditions), 3);  // no condition: every row
  AttPattern second(1, 1, 1);
  conditions.insertElement(&second);
  // Column 1 holds 1 in the first two rows, so two rows meet this condition.
  EXPECT_EQ(s.GetAbsoluteFrequency(&conditions), 2);
  AttPattern third(2, 0, 2);  // 0 < v <= 2
  conditions.insertElement(&third);
  // Conditions combine: only the first row also passes the column 2 condition, because the second
  // row's column 2 is 0.
  EXPECT_EQ(s.GetAbsoluteFrequency(&conditions), 1);
  conditions.insertElement(&third);  // a set holds it once
  EXPECT_EQ(conditions.GetSize(), 2);
  // A condition on column 3 in rows of three values throws OutOfBounds carrying position 3 and
  // size 3, rather than ending the process.
  AttPattern beyond(3, 0, 0);
  conditions.insertElement(&beyond);
  try {
    s.GetAbsoluteFrequency(&conditions);
    ADD_FAILURE() << "no OutOfBounds";
  } catch (Ondrel::OutOfBounds& e) {
    EXPECT_EQ(e.position(), 3);
    EXPECT_EQ(e.size(), 3);
  }

  // clone gives an equal sample that the test later deletes. The range constructor, with the same
  // node as first and last, copies just that one row.
  Sample<int>* copy = s.clone();
  EXPECT_EQ(rowsOf(copy), rowsOf(&s));
  Sample<int> middle(s, s.GetFirst()->next, s.GetFirst()->next);
  EXPECT_EQ(rowsOf(&middle), (std::vector<std::vector<int>>{{1, 1, 0}}));
  for (auto* q : {kept, listed, copy}) delete q;
  delete p;
}

// The sample holds three one-value rows: 10, 20 and 30.
TEST(Sample, ExtractRowsOfReals) {
  Sample<float> s;
  for (float v : {10.0f, 20.0f, 30.0f}) {
    Row<float> row(std::vector<float>{v});
    s.insertElement(&row);
  }
  Container<int, list>* p = positions({2, 0});
  // extractRowsWithPositionsIn moves the rows at positions 2 and 0 into a new sample in the
  // sample's own order, 10 then 30, and only 20 stays behind.
  Sample<float>* out = s.extractRowsWithPositionsIn(p);
  EXPECT_EQ(rowsOf(out), (std::vector<std::vector<float>>{{10}, {30}}));
  EXPECT_EQ(rowsOf(&s), (std::vector<std::vector<float>>{{20}}));
  delete out;
  delete p;
}

TEST(Sample, RemoveRowsWithMissingCodes) {
  TempDir dir;
  dir.write("d.mas", "0 a: x, y .\n1 b: s, m, l .\n");
  // The schema reads only d.mas, whose name is derived from d.all; d.all itself is never written
  // here.
  ListOfAttributes schema(dir.file("d.all"), false, 1);
  Sample<int> s;
  for (const std::vector<int>& values : std::vector<std::vector<int>>{{0, 1}, {2, 0}, {1, 3}, {1, 2}}) {
    Row<int> row(values);
    s.insertElement(&row);
  }
  // A code equal to the attribute's value count marks a missing value: {2, 0} has 2 for a (x, y)
  // and {1, 3} has 3 for b (s, m, l), so those two rows go and {0, 1} and {1, 2} stay.
  s.removeMissingPatterns(&schema);
  EXPECT_EQ(rowsOf(&s), (std::vector<std::vector<int>>{{0, 1}, {1, 2}}));

  // A row of three values against two attributes makes removeMissingPatterns print the schema, the
  // row and a size message, and the child exits with 1.
  Row<int> wrong(std::vector<int>{0, 1, 2});
  s.insertElement(&wrong);
  auto r = runInChild([&] { s.removeMissingPatterns(&schema); });
  EXPECT_EQ(r.out,
            "\nAtt: a, type: categorical, values: x,y\nAtt: b, type: ordinal, values: s,m,l\n"
            "\nversus:\n0,1,2"
            "\nDifferent size in ListOfAttributes::isMissing: 3:2 at Sample::removeMissingPatterns.\n");
  EXPECT_EQ(r.status, 1);
}

// A range of a sample treats nullptr as first to mean the first row and nullptr as last to mean
// the end, and last is included. Here, rows up to first->next give two rows.
TEST(MLSample, PartsAndCopies) {
  TempDir dir;
  dir.write("d.mas", kMas);
  dir.write("d.all", "red,S,1\ngreen,M,2\nblue,L,3\n");
  MLSample<float> s(dir.file("d.all"), VerbosityClass(), nullptr);
  auto* first = s.getSample()->GetFirst();
  MLSample<float> head(s, nullptr, first->next);
  EXPECT_EQ(head.getSize(), 2);
  EXPECT_EQ(head.getFileName(), s.getFileName());
  // Each part gets its own schema object with the same three attributes and the same file name.
  EXPECT_NE(head.getListOfAttributes(), s.getListOfAttributes());
  EXPECT_EQ(head.getListOfAttributes()->GetTotalAttributes(), 3);
  MLSample<float> tail(s, first->next->next, nullptr);
  // Starting at the third row, the tail holds only blue,L,3, which is 2,2,3.
  EXPECT_EQ(rowsOf(tail.getSample()), (std::vector<std::vector<float>>{{2, 2, 3}}));

  // A default MLSample holds no rows and no schema.
  MLSample<int> empty;
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getListOfAttributes(), nullptr);
  auto* codes = new Sample<int>();
  // This constructor takes a ready Sample and schema, and getSample hands back the same Sample
  // pointer that was passed in.
  MLSample<int> owned("x.all", "x.pos", codes, VerbosityClass(), s.getListOfAttributes()->clone());
  EXPECT_EQ(owned.getSample(), codes);
  EXPECT_EQ(owned.getPositionsFileName(), "x.pos");
}

// For row 5,6,7 and positions {2, 0, 2}: true keeps positions 0 and 2 in row order, giving 5,7;
// false follows the list, giving 7,5,7; copyElementsWithoutPositionsIn keeps the rest, giving 6.
TEST(Row, PositionsAndAccess) {
  Row<int> row(std::vector<int>{5, 6, 7});
  Container<int, list>* p = positions({2, 0, 2});
  Row<int>* kept = row.copyElementsWithPositionsIn(p, true);
  Row<int>* listed = row.copyElementsWithPositionsIn(p, false);
  Row<int>* others = row.copyElementsWithoutPositionsIn(p);
  EXPECT_EQ(printed(*kept), "5,7");
  EXPECT_EQ(printed(*listed), "7,5,7");
  EXPECT_EQ(printed(*others), "6");
  // GetElement(-1) returns the first value here, while position 3, one past the end, ends the
  // child with the null node message.
  EXPECT_EQ(row.GetElement(-1), 5);
  // Rows compare value by value, and an equal shorter prefix is smaller. 3 against 2 at the second
  // place decides the second comparison before length matters.
  EXPECT_TRUE(Row<int>(std::vector<int>{1, 2}) < Row<int>(std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Row<int>(std::vector<int>{1, 3}) > Row<int>(std::vector<int>{1, 2, 3}));
  auto r = runInChild([&] { row.GetElement(3); });
  EXPECT_EQ(r.out, "\nNull value (pointer == NULL) at function list<>::GetNode() called from .\n");
  EXPECT_EQ(r.status, 1);
  // copyElementsByPositions with these positions, 1 and false, fails and ends the child with the
  // list message.
  r = runInChild([&] { row.copyElementsByPositions(p, 1, false); });
  EXPECT_EQ(r.out, "Error in list::processElementsByPositions\n");
  for (auto* q : {kept, listed, others}) delete q;
  delete p;
}
