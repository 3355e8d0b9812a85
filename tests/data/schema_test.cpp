/*
 * Tests how ListOfAttributes reads a metadata file and codes rows, and how ListOfOrderedAttributes
 * adds a position per attribute from a .pos file. Each metadata line gives a kind (0 categorical,
 * 1 ordinal, 2 continuous), a name, a colon and, for the first two kinds, values that end at a
 * point. The schema built from it turns texts into real codes and back, selects and copies
 * attributes, and writes a description file. Continuous attributes must be cut by SetIntervals
 * before discrete codes, the discrete view or dimensions can be asked for. Failures run in a child
 * and are matched on the exact printed message and status 1.
 */
#include "data/schema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/ordered_schema.h"
#include "data/row.h"
#include "files.h"
#include "foundation/variant.h"
#include "support/child.h"

using Ondrel::Attribute;
using Ondrel::Container;
using Ondrel::kMissingReal;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::ListOfOrderedAttributes;
using Ondrel::Row;
using OndrelTest::runInChild;
using OndrelTest::TempDir;
using namespace std::string_literals;

namespace {

// The schema of a data file "d.all" whose metadata file holds `mas`.
ListOfAttributes* schemaOf(const TempDir& dir, const std::string& mas, bool verbose = false) {
  // Only d.mas is written, because the schema derives its name from d.all, which need not exist.
  // The caller receives the schema and frees it.
  dir.write("d.mas", mas);
  return new ListOfAttributes(dir.file("d.all"), verbose, 1);
}

// A continuous attribute has no value list, so it prints as an empty string.
std::string valuesOf(Attribute* a) {
  std::ostringstream out;
  if (a->GetModalidades() != nullptr) out << *a->GetModalidades();
  return out.str();
}

// A heap list of positions that keeps order and repeats; the caller deletes it.
Container<int, list>* positions(std::initializer_list<int> values) {
  auto* p = new Container<int, list>(',');
  for (int v : values) p->insertElement(v);
  return p;
}

// One row's texts, in the form getPositions reads them; the caller deletes the list.
Container<std::string, list>* texts(std::initializer_list<const char*> values) {
  auto* t = new Container<std::string, list>(',');
  for (const char* v : values) t->insertElement(v);
  return t;
}

template <class T>
std::vector<T> items(const Row<T>& row) {
  return std::vector<T>(row.begin(), row.end());
}

// Walks the list's nodes into a vector so the lists compare with EXPECT_EQ.
std::vector<int> items(Container<int, list>& l) {
  std::vector<int> v;
  for (auto* n = l.GetFirst(); n != nullptr; n = n->next) v.push_back(n->element);
  return v;
}

// colour (categorical), size (ordinal), weight (continuous).
const char* const kThree = "0 colour: red, green, blue .\n1 size: S,M,L .\n2 weight:\n";

// Sets cut points on attribute pos from a list on the stack. Two points give three intervals, so a
// cut continuous attribute takes codes 0, 1 and 2, with 3 as the missing code.
void cut(ListOfAttributes* schema, int pos, std::initializer_list<float> points) {
  Container<float, list> c(',');
  for (float p : points) c.insertElement(p);
  schema->getAttribute(pos)->SetIntervals(&c);
}

}  // namespace

// Parses odd spacing. " size " keeps the blanks before its colon. Empty entries between commas are
// dropped, and a blank separates M and L. The trailing "/comment" gives no value, so the list is
// S,M,L. A continuous line ignores whatever follows its colon.
TEST(MetadataFile, KindsNamesAndValues) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir,
                                 "0 colour: red, green, blue .\r\n"
                                 "1  size :S,,M L /comment\n"
                                 "2 weight: anything here\n"
                                 "\t0 ::letters: x\ty, z.\n"
                                 "0 dot: a,b,c,.\n"
                                 "0 after: x . a b\n"
                                 "0 last: yes, no .");  // no final line feed
  ASSERT_EQ(s->GetTotalAttributes(), 7);
  struct Expected {
    std::string name;
    Ondrel::distanceType kind;
    std::string values;
  };
  std::vector<Expected> expected = {
      {"colour", Ondrel::categorical, "red,green,blue"},
      {" size ", Ondrel::ordinal, "S,M,L"},
      {"weight", Ondrel::continuous, ""},
      // A tab before the kind is passed over; colons after the blank are
      // skipped; a tab belongs to the value; a point attached to a value is
      // part of it.
      {"letters", Ondrel::categorical, "x\ty,z."},
      {"dot", Ondrel::categorical, "a,b,c"},
      // Nothing after the closing point is read.
      {"after", Ondrel::categorical, "x"},
      {"last", Ondrel::categorical, "yes,no"},
  };
  // Every attribute read from the file starts out selected.
  for (int i = 0; i < 7; ++i) {
    Attribute* a = s->getAttribute(i);
    EXPECT_EQ(a->GetName(), expected[i].name) << i;
    EXPECT_EQ(a->GetTipoDistancia(), expected[i].kind) << i;
    EXPECT_EQ(valuesOf(a), expected[i].values) << i;
    EXPECT_TRUE(a->isSelected());
  }
  // A continuous attribute has no value list at all, rather than an empty one.
  EXPECT_EQ(s->getAttribute(2)->GetModalidades(), nullptr);
  EXPECT_EQ(s->getName(), "ListOfAttributes");
  Ondrel::zap(s);
}

// The repeated a is skipped and the empty line ends reading, so c is not read and only a and b
// remain.
TEST(MetadataFile, ReadingStopsAtTheFirstEmptyLineAndSkipsRepeatedNames) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "2 a:\n2 a:\n0 b: x .\n\n2 c:\n");
  ASSERT_EQ(s->GetTotalAttributes(), 2);
  EXPECT_EQ(s->getAttribute(0)->GetName(), "a");
  EXPECT_EQ(s->getAttribute(1)->GetName(), "b");
  Ondrel::zap(s);
  // A line holding only a carriage return is empty too.
  s = schemaOf(dir, "2 a:\r\n\r\n2 c:\r\n");
  EXPECT_EQ(s->GetTotalAttributes(), 1);
  Ondrel::zap(s);
}

// With verbose on, each attribute is echoed as its line is read, so w shows twice even though a
// repeated name is skipped in the schema. The echo ends with a line feed and a blank.
TEST(MetadataFile, VerboseEcho) {
  TempDir dir;
  auto r = runInChild([&] {
    ListOfAttributes* s = schemaOf(dir, "0 c: x, y .\n2 w:\n2 w:\n", true);
    Ondrel::zap(s);
  });
  EXPECT_EQ(r.out,
            "\n Att: c, type: categorical, values: x,y"
            "\n Att: w, type: continuous"
            "\n Att: w, type: continuous"
            "\n ");
  EXPECT_EQ(r.status, 0);
}

// Each case writes a bad d.mas and expects one exact message and exit status 1. Format messages
// give the file, the line counted from 1, and what the line lacks. Kind messages quote the line up
// to the end of the kind.
TEST(MetadataFile, Errors) {
  TempDir dir;
  const std::string mas = dir.file("d.mas");
  struct Case {
    std::string content;
    std::string out;
  };
  // The format message: the file, the line and what the line lacks.
  auto format = [&](int line, const std::string& what) {
    return "Error at  ListOfAttributes::ReadAttributes, incorrect format in file " + mas +
           ", line " + std::to_string(line) + ": " + what + "\n";
  };
  const std::string blanks = "the line holds only blanks, without a kind and a name";
  const std::string noName = "no name after the kind";
  const std::string noValue =
      "no value after the colon: a categorical or ordinal attribute lists its values there";
  auto noColon = [](const std::string& name) {
    return "no colon after the name \"" + name +
           "\": a categorical or ordinal attribute lists its values after it";
  };
  // The kind message: the line up to the end of the kind, what it is, the
  // file and the line.
  auto kind = [&](const std::string& what, int line) {
    return "Error in .mas file (ListOfAttributes::setDistance), distance in " + what + ". File " +
           mas + ", line " + std::to_string(line) +
           ": the kind must be 0 (categorical), 1 (ordinal) or 2 (continuous).\n";
  };
  std::vector<Case> cases = {
      {"2 a:\n   \n", format(2, blanks)},
      {"2 a:\n2\n", format(2, noName)},
      {"2 a:\n2 :\n", format(2, noName)},
      {"2 a:\n0 b:\n", format(2, noValue)},
      {"2 a:\n1 b:  ,, \n", format(2, noValue)},  // separators only
      // A list closed before its first value declares none.
      {"2 a:\n0 b: .\n", format(2, noValue)},
      {"2 a:\n1 b: , ,.\n2 c:\n", format(2, noValue)},
      // Without its colon the name runs to the end of the line.
      {"0 colour red, green .\n2 a:\n", format(1, noColon("colour red, green ."))},
      {"2 a:\n1 b\n", format(2, noColon("b"))},
      {"2 a:\n5 b:\n", kind("5 is 5", 2)},
      {"  -1 b:\n", kind("  -1 is -1", 1)},
      // A kind that is not a whole number was read as its leading digits,
      // or as 0 without any.
      {"2 a:\n2 b:\nabc c: x .\n", kind("abc is not a whole number", 3)},
      {"1x a: x .\n", kind("1x is not a whole number", 1)},
      {"2 a:\n2.0 b:\n", kind("2.0 is not a whole number", 2)},
      {"0x1 a: x .\n", kind("0x1 is not a whole number", 1)},
      {"- a: x .\n", kind("- is not a whole number", 1)},
      {"2\tb: x\n", kind("2\tb: is not a whole number", 1)},
      // A NUL byte is text like any other: never the end of the line, of
      // the kind (once read as 1) or of a name or value, and no name or
      // value holds one.
      {"2 a:\n1\0" "9 b: x .\n"s, kind("1\0" "9 is not a whole number"s, 2)},
      {"2 a:\n0 b\0x: x .\n"s,
       format(2, "the name \"b\0x\" holds a NUL byte, which no name or value may hold"s)},
      {"2 a:\n0 b: x, y\0 .\n"s,
       format(2, "the value \"y\0\" holds a NUL byte, which no name or value may hold"s)},
  };
  for (const Case& c : cases) {
    dir.write("d.mas", c.content);
    auto r = runInChild([&] { ListOfAttributes s(dir.file("d.all"), false, 1); });
    EXPECT_EQ(r.out, c.out) << c.content;
    EXPECT_EQ(r.status, 1) << c.content;
  }
  // An empty d.mas has its own message, given before any line is parsed.
  dir.write("d.mas", "");
  auto r = runInChild([&] { ListOfAttributes s(dir.file("d.all"), false, 1); });
  EXPECT_EQ(r.out, "\nFile " + mas + " does not have data.\n");
  EXPECT_EQ(r.status, 1);

  // other.all has no other.mas beside it, so the derived name is reported.
  r = runInChild([&] { ListOfAttributes s(dir.file("other.all"), false, 1); });
  EXPECT_EQ(r.out, "Error, file " + dir.file("other.mas") + " does not exist\n");
  EXPECT_EQ(r.status, 1);

  // The side file is named after the base name: a point in a directory
  // name does not count.
  r = runInChild([&] { ListOfAttributes s(dir.file("noextension"), false, 1); });
  EXPECT_EQ(r.out, "Error in basic::ChangeExtension\n");
  EXPECT_EQ(r.status, 1);
  // Creates a directory whose name contains a point, so it can be checked that this point is not
  // taken as the extension.
  std::system(("mkdir -p '" + dir.file("set.v2") + "'").c_str());
  dir.write("set.v2/d.mas", "2 a:\n");
  // In set.v2/data the only point lies in the directory part, so the extension error is the same
  // as for noextension.
  r = runInChild([&] { ListOfAttributes s(dir.file("set.v2/data"), false, 1); });
  EXPECT_EQ(r.out, "Error in basic::ChangeExtension\n");
  // Only the last extension is swapped, so d.all.txt looks for d.all.mas.
  r = runInChild([&] { ListOfAttributes s(dir.file("set.v2/d.all.txt"), false, 1); });
  EXPECT_EQ(r.out, "Error, file " + dir.file("set.v2/d.all.mas") + " does not exist\n");
}

TEST(Schema, RowCoding) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, kThree);
  auto* t = texts({"blue", "S", "2.5"});
  Row<float>* row = s->getPositions(t);
  EXPECT_EQ(items(*row), (std::vector<float>{2, 0, 2.5f}));
  EXPECT_EQ(row->GetSeparator(), ',');
  auto* missing = texts({"?", "?", "?"});
  Row<float>* allMissing = s->getPositions(missing);
  EXPECT_EQ(items(*allMissing), (std::vector<float>{3, 3, kMissingReal}));

  // Two texts for three attributes end the child with the count message, which here names no file
  // or line; the out-of-domain XL is refused the same way.
  auto r = runInChild([&] { s->getPositions(texts({"red", "S"})); });
  EXPECT_EQ(r.out, "\nDifferent size in  ListOfAttributes::getPositions: 3:2.\n");
  EXPECT_EQ(r.status, 1);
  r = runInChild([&] { s->getPositions(texts({"red", "XL", "1"})); });
  EXPECT_EQ(r.out, "Error in att size. Value XL has not been refered in its domain.\n");
  EXPECT_EQ(r.status, 1);

  // Codes need every continuous attribute discretised.
  const std::string notDiscretised =
      "Error, incorrect format in file in ListOfAttributes::getDiscretePositions, attributes "
      "must be first discretized\n";
  // Before weight is cut, getDiscretePositions refuses both a Row<float> and a text list with the
  // same message.
  r = runInChild([&] { s->getDiscretePositions(row); });
  EXPECT_EQ(r.out, notDiscretised);
  EXPECT_EQ(r.status, 1);
  r = runInChild([&] { s->getDiscretePositions(t); });
  EXPECT_EQ(r.out, notDiscretised);

  // Cut points 1 and 2 make three weight intervals. 2.5 lies above 2, so its code is 2, and the
  // missing real maps to 3.
  cut(s, 2, {1.0f, 2.0f});
  Row<int>* codes = s->getDiscretePositions(row);
  EXPECT_EQ(items(*codes), (std::vector<int>{2, 0, 2}));
  Row<int>* missingCodes = s->getDiscretePositions(allMissing);
  EXPECT_EQ(items(*missingCodes), (std::vector<int>{3, 3, 3}));
  // From texts each value is coded once: 1.5 lies in interval 1.
  auto* t2 = texts({"red", "L", "1.5"});
  // Each text is coded once, straight to its code: L is 2 in S,M,L, and 1.5 lies between the cut
  // points, so it falls in interval 1.
  Row<int>* fromTexts = s->getDiscretePositions(t2);
  EXPECT_EQ(items(*fromTexts), (std::vector<int>{0, 2, 1}));
  Row<int>* fromMissing = s->getDiscretePositions(missing);
  EXPECT_EQ(items(*fromMissing), (std::vector<int>{3, 3, 3}));

  // Rows of codes are read through the discrete view.
  ListOfAttributes* view = s->GetDiscreteListOfAttributes();
  EXPECT_TRUE(view->isMissing(missingCodes));
  EXPECT_FALSE(view->isMissing(codes));
  // getMissingPositions lists every column that holds a missing code, here all three.
  Container<int, list>* where = view->getMissingPositions(missingCodes);
  EXPECT_EQ(items(*where), (std::vector<int>{0, 1, 2}));
  codes->changeElementAtPos(2, 1);
  Container<int, list>* one = view->getMissingPositions(codes);
  EXPECT_EQ(items(*one), (std::vector<int>{}));
  // Writing a 3, the missing code of each column, into the row makes isMissing true again.
  codes->changeElementAtPos(3, 1);
  EXPECT_TRUE(view->isMissing(codes));
  delete one;
  delete view;

  // With the intervals removed, getStringPattern writes missing values as "?" and other values as
  // numbers. The stream format keeps six significant digits, so 1234567 becomes 1.23457e+06.
  s->getAttribute(2)->removeIntervals();
  Row<std::string>* back = s->getStringPattern(allMissing);
  EXPECT_EQ(items(*back), (std::vector<std::string>{"?", "?", "?"}));
  Row<float> reals(std::vector<float>{1, 2, 1234567.0f});
  Row<std::string>* text = s->getStringPattern(&reals);
  EXPECT_EQ(items(*text), (std::vector<std::string>{"1", "2", "1.23457e+06"}));

  for (auto* p : {row, allMissing}) delete p;
  for (auto* p : {codes, missingCodes, fromTexts, fromMissing}) delete p;
  for (auto* p : {back, text}) delete p;
  for (auto* p : {t, missing, t2}) delete p;
  delete where;
  Ondrel::zap(s);
}

// isMissing on a one-value row against two attributes first prints the schema and the row, then
// throws BadSize carrying the method name and the sizes 1 and 2. The catch adds the "|" part of
// the output.
TEST(Schema, MissingTestOfARowOfTheWrongLength) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "0 a: x, y .\n2 b:\n");
  auto r = runInChild([&] {
    Row<int> shortRow(std::vector<int>{1});
    try {
      s->isMissing(&shortRow);
    } catch (Ondrel::BadSize& e) {
      std::cout << "|" << e.name() << " " << e.first() << " " << e.second();
    }
  });
  EXPECT_EQ(r.out,
            "\nAtt: a, type: categorical, values: x,y\nAtt: b, type: continuous\n"
            "\nversus:\n1|ListOfAttributes::isMissing 1 2");
  // The other builds raise the error without the dump.
  for (auto variant : {Ondrel::ProgramVariant::Brisel, Ondrel::ProgramVariant::PravikEarly}) {
    r = runInChild([&] {
      Ondrel::setProgramVariant(variant);
      Row<int> shortRow(std::vector<int>{1});
      try {
        s->getMissingPositions(&shortRow);
      } catch (Ondrel::BadSize& e) {
        std::cout << "|" << e.name() << " " << e.first() << " " << e.second();
      }
    });
    EXPECT_EQ(r.out, "|ListOfAttributes::getMissingPositions 1 2");
  }
  Ondrel::zap(s);
}

// select marks only positions 3 and 1. getSelection returns them in column order, 1 then 3, and
// getSelected returns a flag array per attribute that the caller frees with delete[].
TEST(Schema, SelectionAndCopies) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "2 a:\n2 b:\n2 c:\n2 d:\n");
  EXPECT_TRUE(s->allSelected());
  Container<int, list>* chosen = positions({3, 1});
  s->select(chosen);
  EXPECT_EQ(s->getTotalSelectedAttributes(), 2);
  EXPECT_FALSE(s->allSelected());
  Container<int, list>* selection = s->getSelection();
  EXPECT_EQ(items(*selection), (std::vector<int>{1, 3}));
  bool* flags = s->getSelected();
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags[1]);
  delete[] flags;

  // Called with no argument, select copies the selected attributes, b and d, into a new schema.
  ListOfAttributes* selected = s->select();
  ASSERT_EQ(selected->GetTotalAttributes(), 2);
  EXPECT_EQ(selected->getAttribute(0)->GetName(), "b");
  EXPECT_EQ(selected->getAttribute(1)->GetName(), "d");

  // In the list's order; a position given twice gives one attribute.
  Container<int, list>* order = positions({2, 0, 2});
  // Positions 2 then 0, with the repeat dropped, give c then a. a is still unselected from the
  // earlier select, and the copy keeps that mark.
  ListOfAttributes* copied = s->copyAttributesWithPositionsIn(order, false);
  ASSERT_EQ(copied->GetTotalAttributes(), 2);
  EXPECT_EQ(copied->getAttribute(0)->GetName(), "c");
  EXPECT_EQ(copied->getAttribute(1)->GetName(), "a");
  EXPECT_FALSE(copied->getAttribute(1)->isSelected());

  // getSelection(list) copies in column order and leaves this schema alone.
  ListOfAttributes* listed = s->getSelection(order);
  ASSERT_EQ(listed->GetTotalAttributes(), 2);
  EXPECT_EQ(listed->getAttribute(0)->GetName(), "a");
  EXPECT_EQ(s->getTotalSelectedAttributes(), 2);

  // selectAll marks every attribute, and removeSelection clears every mark, leaving a count of 0.
  s->selectAll();
  EXPECT_TRUE(s->allSelected());
  s->removeSelection();
  EXPECT_EQ(s->getTotalSelectedAttributes(), 0);

  // Pop removes the last attribute and returns it, so the caller must delete it; three attributes
  // remain.
  Attribute* last = s->Pop();
  EXPECT_EQ(last->GetName(), "d");
  EXPECT_EQ(s->GetTotalAttributes(), 3);
  EXPECT_EQ(s->getAttribute(2)->GetName(), "c");
  Ondrel::zap(last);

  // clone makes new Attribute objects, so the pointers differ from the original's.
  ListOfAttributes* clone = s->clone();
  EXPECT_EQ(clone->GetTotalAttributes(), 3);
  EXPECT_NE(clone->getAttribute(0), s->getAttribute(0));

  for (auto* p : {chosen, selection, order}) delete p;
  for (auto* p : {selected, copied, listed, clone, s}) delete p;
}

// Uncut, t makes the schema continuous and not discretised. Both the discrete view and
// getDimensionList then throw NonDiscrete, which is caught here and printed by name.
TEST(Schema, DiscreteViewAndDimensions) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "0 c: x, y .\n2 t:\n0 one: z .\n");
  EXPECT_TRUE(s->isContinuous());
  EXPECT_FALSE(s->isDiscretized());
  auto r = runInChild([&] {
    try {
      s->GetDiscreteListOfAttributes();
    } catch (Ondrel::NonDiscrete& e) {
      std::cout << e.name();
    }
    try {
      Container<int, list>* p = positions({1});
      s->getDimensionList(p);
    } catch (Ondrel::NonDiscrete& e) {
      std::cout << "|" << e.name();
    }
  });
  EXPECT_EQ(r.out, "ListOfAttributes::GetDiscreteListOfAttributes()|ListOfAttributes::getDimensionList");

  // Cutting t makes the schema count as discretised. In the view t is ordinal with values 0,1,2
  // and no intervals, while in the schema itself its kind becomes discretized.
  cut(s, 1, {1.0f, 2.0f});
  EXPECT_TRUE(s->isDiscretized());
  ListOfAttributes* view = s->GetDiscreteListOfAttributes();
  Attribute* t = view->getAttribute(1);
  EXPECT_EQ(t->GetTipoDistancia(), Ondrel::ordinal);
  EXPECT_EQ(valuesOf(t), "0,1,2");
  EXPECT_EQ(t->GetIntervals(), nullptr);
  EXPECT_EQ(s->getAttribute(1)->GetTipoDistancia(), Ondrel::discretized);

  Container<int, list>* p = positions({1, 0});
  // getDimensionList gives each listed attribute's number of values in list order: t has 3
  // intervals and c has 2 values.
  Container<int, list>* dims = s->getDimensionList(p);
  EXPECT_EQ(items(*dims), (std::vector<int>{3, 2}));
  // An attribute with a single value, one: z, cannot be a dimension, so the child exits with a
  // message naming it.
  r = runInChild([&] { s->getDimensionList(positions({2})); });
  EXPECT_EQ(r.out, "Error in ListOfAttributes::getDimensionList, att one has only 1 value: z\n");
  EXPECT_EQ(r.status, 1);

  // Removing the intervals turns t back into a continuous attribute.
  s->removeIntervals();
  EXPECT_EQ(s->getAttribute(1)->GetTipoDistancia(), Ondrel::continuous);
  delete p;
  delete dims;
  delete view;
  delete s;
}

// On a plain schema, bayesUniform returns the prior 2.5. bayesUniformWithDistance returns 2.5 for
// two parents or for nullptr, but NaN for a single parent.
TEST(Schema, PriorWeightAndPositionalStubs) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "2 a:\n2 b:\n2 c:\n");
  Container<int, list>* vars = positions({0});
  Container<int, list>* one = positions({1});
  Container<int, list>* two = positions({1, 2});
  EXPECT_EQ(s->getAlphaDenominator(Ondrel::bayesUniform, 2.5f, vars, one), 2.5);
  EXPECT_EQ(s->getAlphaDenominator(Ondrel::bayesUniformWithDistance, 2.5f, vars, two), 2.5);
  EXPECT_EQ(s->getAlphaDenominator(Ondrel::bayesUniformWithDistance, 2.5f, vars, nullptr), 2.5);
  EXPECT_TRUE(std::isnan(s->getAlphaDenominator(Ondrel::bayesUniformWithDistance, 2.5f, vars, one)));
  struct Case {
    std::function<void()> body;
    std::string out;
  };
  // On a plain schema, each of these position-based calls ends the child with its own message.
  std::vector<Case> cases = {
      {[&] { s->getWeight(0, 1); }, "Error in ListOfAttributes::getWeight\n"},
      {[&] { s->getBasicDistance(0, 1); },
       "Error in ListOfAttributes::getBasicDistance, check whether .pos file exists\n"},
      {[&] { s->getMaxBasicDistance(0); }, "Error in ListOfAttributes::getMaxBasicDistance\n"},
      {[&] { s->getExtremes(0, 1); }, "Error in ListOfAttributes::getExtremes\n"},
  };
  for (const Case& c : cases) {
    auto r = runInChild(c.body);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1);
  }
  for (auto* p : {vars, one, two}) delete p;
  delete s;
}

TEST(Schema, DecisionTreeDescriptionFile) {
  TempDir dir;
  ListOfAttributes* s = schemaOf(dir, "0 c: x, y, z .\n2 temp:\n2 raw:\n1 size: S, M .\n0 class: no, yes .\n");
  cut(s, 1, {1.0f, 2.0f});
  const std::string out = dir.file("d.name");
  // Position -1 takes the last attribute, class, as the class: its codes 0, 1 head the file and it
  // gets no line of its own. With discrete false, the cut temp is still written as continuous,
  // while categorical and ordinal values are written as codes.
  s->CrearFicheroNombres(out, -1, false, true);
  EXPECT_EQ(OndrelTest::readAll(out),
            "0, 1.\nc: 0, 1, 2.\ntemp: continuous.\nraw: continuous.\nsize: 0, 1.\n");
  // Discrete: every attribute lists its codes; one continuous without cut
  // points lists none and ends no line.  Unselected attributes are left out.
  s->getAttribute(0)->removeSelection();
  // Position 3 makes size the class, so its codes head the file and class gets a line of its own.
  // The last argument true leaves out the unselected c, and the call with false keeps it.
  s->CrearFicheroNombres(out, 3, true, true);
  EXPECT_EQ(OndrelTest::readAll(out), "0, 1.\ntemp: 0, 1, 2.\nraw: class: 0, 1.\n");
  s->CrearFicheroNombres(out, 3, true, false);
  EXPECT_EQ(OndrelTest::readAll(out), "0, 1.\nc: 0, 1, 2.\ntemp: 0, 1, 2.\nraw: class: 0, 1.\n");
  // A file that cannot be written ends the process.
  auto r = runInChild([&] { s->CrearFicheroNombres(dir.file("missing/d.name"), -1, true, true); });
  EXPECT_EQ(r.status, 1);
  delete s;
}

TEST(Schema, DecisionTreeDescriptionFileEscapesNames) {
  // Characters that would end or change a name get a backslash before them;
  // other names are written as they are.
  struct Case {
    const char* name;
    const char* written;
  };
  const Case cases[] = {
      {"blood pressure", "blood pressure"}, {"1.5", "1.5"},      {"a:b", "a\\:b"},
      {"c, d", "c\\, d"},                   {"e|f", "e\\|f"},     {"g\\h", "g\\\\h"},
      {"h. i", "h\\. i"},                   {"j.", "j\\."},       {" k  l ", "\\ k \\ l\\ "},
  };
  // Each name goes into a two-attribute schema built by hand, with class at position 1 as the
  // class. The file then holds the class line and a single line for the name.
  for (const Case& c : cases) {
    TempDir dir;
    auto* s = new ListOfAttributes();
    Container<std::string, list> values(',');
    values.insertElement("x");
    values.insertElement("y");
    Attribute a(c.name, &values, Ondrel::categorical, 1, nullptr);
    Attribute k("class", &values, Ondrel::categorical, 1, nullptr);
    s->insertElement(&a);
    s->insertElement(&k);
    s->CrearFicheroNombres(dir.file("d.name"), 1, true, true);
    EXPECT_EQ(OndrelTest::readAll(dir.file("d.name")), std::string("0, 1.\n") + c.written + ": 0, 1.\n")
        << c.name;
    delete s;
  }
}

// The positions are 0, 500, 100000, 0 and -1, the missing mark. Basic distance is the absolute
// difference. Weight here equals exp(-d/100000), so 500 gives 0.99501 and 100000 gives exactly
// e^-1, and distance is 1 minus the weight. getMaxBasicDistance is the farthest gap: 100000 for a
// and 100000 - 500 = 99500 for b.
TEST(OrderedSchema, PositionsAndDistances) {
  TempDir dir;
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n2 d:\n2 e:\n");
  dir.write("d.pos", "0\n500\n100000\n0\n-1\n");
  ListOfOrderedAttributes s(dir.file("d.all"), false, 1);
  ASSERT_EQ(s.GetTotalAttributes(), 5);
  EXPECT_EQ(s.getName(), "ListOfOrderedAttributes");
  EXPECT_EQ(s.getPosition(3), 0.0);
  EXPECT_EQ(s.getBasicDistance(0, 1), 500.0);
  EXPECT_EQ(s.getBasicDistance(0, 2), 100000.0);
  EXPECT_NEAR(s.getWeight(0, 1), 0.99501, 1e-5);
  EXPECT_NEAR(s.getWeight(0, 2), 0.36788, 1e-5);
  EXPECT_NEAR(s.getDistance(0, 1), 0.00499, 1e-5);
  EXPECT_NEAR(s.getDistance(0, 2), 0.63212, 1e-5);
  EXPECT_EQ(s.getWeight(0, 2), std::exp(-1.0));
  // Same position: distance 0, weight 1.
  EXPECT_EQ(s.getBasicDistance(0, 3), 0.0);
  EXPECT_EQ(s.getWeight(0, 3), 1.0);
  EXPECT_EQ(s.getDistance(0, 3), 0.0);
  // A missing position makes every figure 1.
  EXPECT_EQ(s.getBasicDistance(4, 0), 1.0);
  EXPECT_EQ(s.getWeight(0, 4), 1.0);
  EXPECT_EQ(s.getDistance(4, 4), 1.0);
  EXPECT_EQ(s.getMaxBasicDistance(4), 1.0);
  EXPECT_EQ(s.getMaxBasicDistance(0), 100000.0);
  EXPECT_EQ(s.getMaxBasicDistance(1), 99500.0);

  Container<int, list>* vars = positions({2});
  Container<int, list>* parent = positions({0});
  // For vars {2} and parent {0}, the distance is 1 - e^-1, and the denominator expected is the
  // prior 2 times that distance, plus 1.
  EXPECT_NEAR(s.getAlphaDenominator(Ondrel::bayesUniformWithDistance, 2.0f, vars, parent),
              2.0 * (1 - std::exp(-1.0)) + 1, 1e-12);
  delete vars;
  delete parent;
}

// getExtremes gives the lowest and highest attribute index whose position lies within d of
// attribute i, over positions 100, 200, 200, -1, 300, 1000. 300 ± 150 covers indexes 1, 2 and 4,
// giving (1, 4). A missing position gives only its own index.
TEST(OrderedSchema, Extremes) {
  TempDir dir;
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n2 d:\n2 e:\n2 f:\n");
  dir.write("d.pos", "100\n200\n200\n-1\n300\n1000\n");
  ListOfOrderedAttributes s(dir.file("d.all"), false, 1);
  auto ex = [&](int i, float d) {
    Ondrel::Pair<int> p = s.getExtremes(i, d);
    return std::make_pair(p.first, p.second);
  };
  EXPECT_EQ(ex(1, 0), std::make_pair(1, 2));  // only the same position
  EXPECT_EQ(ex(2, 0), std::make_pair(1, 2));
  EXPECT_EQ(ex(1, 100), std::make_pair(0, 4));
  EXPECT_EQ(ex(4, 150), std::make_pair(1, 4));
  EXPECT_EQ(ex(0, 1e6f), std::make_pair(0, 5));
  EXPECT_EQ(ex(3, 1e6f), std::make_pair(3, 3));  // missing position
}

// Copies of an ordered schema carry each attribute's position with it. clone keeps 30 for c but
// not the verbose flag, and copying {2, 0} gives positions 30 then 10.
TEST(OrderedSchema, CopiesCarryThePositions) {
  TempDir dir;
  dir.write("d.mas", "0 a: x .\n0 b: y .\n0 c: z .\n");
  dir.write("d.pos", "10\n20\n30");  // the last line has no line feed
  ListOfOrderedAttributes s(dir.file("d.all"), false, 1);
  s.verbose = true;
  ListOfOrderedAttributes* clone = s.clone();
  EXPECT_FALSE(clone->verbose);
  EXPECT_EQ(clone->getPosition(2), 30.0);

  Container<int, list>* order = positions({2, 0});
  ListOfOrderedAttributes* copied = s.copyAttributesWithPositionsIn(order, false);
  ASSERT_EQ(copied->GetTotalAttributes(), 2);
  EXPECT_EQ(copied->getAttribute(0)->GetName(), "c");
  EXPECT_EQ(copied->getPosition(0), 30.0);
  EXPECT_EQ(copied->getPosition(1), 10.0);
  // A repeated position adds neither its attribute nor its position twice.
  Container<int, list>* twice = positions({1, 1});
  ListOfOrderedAttributes* once = s.copyAttributesWithPositionsIn(twice, false);
  EXPECT_EQ(once->GetTotalAttributes(), 1);
  EXPECT_EQ(once->positions->GetSize(), 1);

  // With a unselected, select keeps b and c, and b's position 20 comes first.
  s.getAttribute(0)->removeSelection();
  ListOfOrderedAttributes* selected = s.select();
  ASSERT_EQ(selected->GetTotalAttributes(), 2);
  EXPECT_EQ(selected->getPosition(0), 20.0);

  ListOfAttributes* asPlain = &s;
  // Called through the base pointer, the discrete view is itself ordered and keeps b's position 20
  // at index 1.
  ListOfAttributes* view = asPlain->GetDiscreteListOfAttributes();
  EXPECT_EQ(view->getName(), "ListOfOrderedAttributes");
  EXPECT_EQ(static_cast<ListOfOrderedAttributes*>(view)->getPosition(1), 20.0);

  // Pop also drops the last position, so the positions list and the attributes stay the same
  // length.
  Attribute* last = s.Pop();
  EXPECT_EQ(last->GetName(), "c");
  EXPECT_EQ(s.positions->GetSize(), 2);
  delete last;
  for (auto* p : {order, twice}) delete p;
  for (ListOfAttributes* p : {static_cast<ListOfAttributes*>(clone), static_cast<ListOfAttributes*>(copied),
                              static_cast<ListOfAttributes*>(once), static_cast<ListOfAttributes*>(selected), view})
    delete p;
}

TEST(OrderedSchema, Errors) {
  TempDir dir;
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n");
  const std::string data = dir.file("d.all");
  // With no d.pos the ordered constructor ends the child. Two rows for three attributes, or an
  // empty d.pos, each end it with their own message as well.
  auto r = runInChild([&] { ListOfOrderedAttributes s(data, false, 1); });
  EXPECT_EQ(r.out,
            "Error in ListOfOrderedAttributes::readPositions(char* filename), file .pos does not exist\n");
  EXPECT_EQ(r.status, 1);

  dir.write("d.pos", "1\n2\n");
  r = runInChild([&] { ListOfOrderedAttributes s(data, false, 1); });
  EXPECT_EQ(r.out,
            "Error in ListOfOrderedAttributes::readPositions, there are 2 rows in file pos while "
            "there are 3 attributes\n");
  EXPECT_EQ(r.status, 1);

  dir.write("d.pos", "");
  r = runInChild([&] { ListOfOrderedAttributes s(data, false, 1); });
  EXPECT_EQ(r.out, "\nFile " + dir.file("d.pos") + " does not have data.\n");
  EXPECT_EQ(r.status, 1);

  // A final empty line is one more line, which holds no position, with LF
  // and with CR LF, in both builds.
  for (const std::string text : {"1\n2\n3\n\n", "1\r\n2\r\n3\r\n\r\n"}) {
    dir.write("d.pos", text);
    for (const auto variant :
         {Ondrel::ProgramVariant::Pravik, Ondrel::ProgramVariant::PravikEarly}) {
      r = runInChild([&] {
        Ondrel::setProgramVariant(variant);
        ListOfOrderedAttributes s(data, false, 1);
      });
      // The quoted line is the fourth, empty line, so the count of lines, not of positions,
      // decides.
      EXPECT_EQ(r.out, "Error in ListOfOrderedAttributes::readPositions, file " +
                           dir.file("d.pos") + ", line 4: \"\" (an empty value) is not a number\n");
      EXPECT_EQ(r.status, 1);
    }
  }

  // Copying an empty ordered schema, or building an ordered schema from a plain one, ends the
  // child with a message naming that constructor.
  r = runInChild([] {
    ListOfOrderedAttributes empty;
    ListOfOrderedAttributes copy(empty, false);
  });
  EXPECT_EQ(r.out,
            "Error in  ListOfOrderedAttributes::ListOfOrderedAttributes(ListOfOrderedAttributes & "
            "listOfOrderedAttributes, intList* verbosity)\n");
  EXPECT_EQ(r.status, 1);
  r = runInChild([] {
    ListOfAttributes plain;
    ListOfOrderedAttributes copy(plain, false);
  });
  EXPECT_EQ(r.out,
            "It should not be implemented ListOfOrderedAttributes::ListOfOrderedAttributes("
            "ListOfAttributes & listOfOrderedAttributes, intList* verbosity)\n");
  EXPECT_EQ(r.status, 1);
}

// A line that is not a number written in decimal as a whole was once read
// as its leading number, or 0 without one (words:
// tests/programs/input_file_messages_test), or as a hexadecimal number; one
// the conversion reads as an infinity or as no number at all is not a
// finite position.
TEST(OrderedSchema, PositionsMustBeFiniteNumbersAsAWhole) {
  TempDir dir;
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n");
  const std::string data = dir.file("d.all");
  const std::string pos = dir.file("d.pos");
  // said is the message's quote of the line, and early runs the case under PravikEarly.
  struct Case {
    const char* file;
    int line;
    const char* said;  // what the message says of the line
    bool early;
  };
  // The early build keeps single-precision reals, so 1e39 is already too
  // large.
  for (const Case& c : {Case{"1\nnan\n3\n", 2, "\"nan\" is not a finite position", false},
                        Case{"inf\n2\n3\n", 1, "\"inf\" is not a finite position", false},
                        Case{"1\n2\n-1e400 \n", 3, "\"-1e400 \" is not a finite position", false},
                        Case{"1\n2\n-INFINITY", 3, "\"-INFINITY\" is not a finite position", false},
                        Case{"1\n1e39\n3\n", 2, "\"1e39\" is not a finite position", true},
                        Case{"1\n2 kb\n3\n", 2, "\"2 kb\" is not a number", false},
                        Case{"1\n\n3\n", 2, "\"\" (an empty value) is not a number", false},
                        Case{"1\n \n3\n", 2, "\" \" is not a number", false},
                        Case{"1\n2\n12abc\n", 3, "\"12abc\" is not a number", true},
                        // A number in decimal, as in the data file.
                        Case{"1\n0x10\n3\n", 2, "\"0x10\" is not a number", false},
                        Case{"0x1p3\n2\n3\n", 1, "\"0x1p3\" is not a number", true},
                        Case{"1\n2\n3e\n", 3, "\"3e\" is not a number", false},
                        Case{"1\n\n3\n", 2, "\"\" (an empty value) is not a number", true}}) {
    // The message quotes the line exactly as written, trailing blank included, and counts lines
    // from 1.
    dir.write("d.pos", c.file);
    auto r = runInChild([&] {
      if (c.early) Ondrel::setProgramVariant(Ondrel::ProgramVariant::PravikEarly);
      ListOfOrderedAttributes s(data, false, 1);
    });
    EXPECT_EQ(r.out, "Error in ListOfOrderedAttributes::readPositions, file " + pos + ", line " +
                         std::to_string(c.line) + ": " + c.said + "\n")
        << c.file;
    EXPECT_EQ(r.status, 1) << c.file;
  }
  // Large finite positions, the missing mark, and blanks or tabs around a
  // number stay valid.
  dir.write("d.pos", "1e300\n\t 7 \n-1\n");
  // 1e300 is finite as a double, so the default build keeps it. The blanks and tab around 7 are
  // ignored, and -1, the missing mark, reads as -1.
  ListOfOrderedAttributes s(data, false, 1);
  EXPECT_EQ(s.getPosition(0), 1e300);
  EXPECT_EQ(s.getPosition(1), 7.0);
  EXPECT_EQ(s.getPosition(2), -1.0);
}
