#include "data/column_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/sample.h"

using Ondrel::Attribute;
using Ondrel::ColumnCodes;
using Ondrel::Container;
using Ondrel::list;
using Ondrel::ListOfAttributes;
using Ondrel::Row;
using Ondrel::Sample;

namespace {

// A schema of attributes of the kinds given, each categorical or ordinal
// one with `values` values.
std::unique_ptr<ListOfAttributes> schemaOf(const std::vector<Ondrel::distanceType>& kinds,
                                           int values) {
  auto schema = std::make_unique<ListOfAttributes>();
  Container<std::string, list> names(',');
  for (int v = 0; v < values; v++) names.list<std::string>::insertElement("v" + std::to_string(v));
  for (std::size_t k = 0; k < kinds.size(); k++) {
    const bool coded = kinds[k] != Ondrel::continuous;
    Attribute a("a" + std::to_string(k), coded ? &names : nullptr, kinds[k], 1, nullptr);
    schema->insertElement(&a);
  }
  return schema;
}

// Rows of random codes 0 .. values (values is the missing code).
std::unique_ptr<Sample<float>> randomRows(int rows, int width, int values) {
  auto sample = std::make_unique<Sample<float>>();
  for (int r = 0; r < rows; r++) {
    std::vector<float> row;
    for (int c = 0; c < width; c++) row.push_back(static_cast<float>(std::rand() % (values + 1)));
    sample->adopt(new Row<float>(std::move(row)));
  }
  return sample;
}

void expectSameCodes(const ColumnCodes& a, const ColumnCodes& b) {
  ASSERT_EQ(a.rows(), b.rows());
  ASSERT_EQ(a.width(), b.width());
  for (int c = 0; c < a.width(); c++) {
    EXPECT_EQ(a.held(c), b.held(c)) << "column " << c;
    EXPECT_EQ(a.largest(c), b.largest(c)) << "column " << c;
    for (int r = 0; r < a.rows(); r++)
      ASSERT_EQ(a.column(c)[r], b.column(c)[r]) << "column " << c << " row " << r;
  }
}

}  // namespace

// Copies of part of the rows, taken from copies of all of them, hold what
// copies made from that part itself hold: bytes, largest values, columns held.
TEST(ColumnCodes, PartTakenFromTheWholeEqualsPartMadeFromItsRows) {
  std::srand(11);
  for (int round = 0; round < 30; round++) {
    // Now and then more rows than the copies take in one stretch.
    const int rows = round % 10 == 0 ? 4000 + std::rand() % 3000 : 1 + std::rand() % 150;
    const int width = 1 + std::rand() % 40;
    // Few values, so that a part may miss the largest value of a column.
    const int values = 1 + std::rand() % (round % 2 == 0 ? 3 : 200);
    std::vector<Ondrel::distanceType> kinds;
    for (int c = 0; c < width; c++) kinds.push_back(std::rand() % 2 == 0 ? Ondrel::categorical : Ondrel::ordinal);
    auto schema = schemaOf(kinds, values);
    auto whole = randomRows(rows, width, values);
    auto all = ColumnCodes::ofPlainRows(*whole, *schema);
    ASSERT_NE(all, nullptr);
    expectSameCodes(*all, ColumnCodes(*whole, *schema));

    std::vector<int> positions;
    Sample<float> part;
    for (int r = 0; r < rows; r++) {
      if (std::rand() % 3 == 0) continue;
      positions.push_back(r);
      part.adopt(whole->GetElement(r));
    }
    expectSameCodes(ColumnCodes(*all, positions), ColumnCodes(part, *schema));
    while (part.GetFirst() != nullptr) part.UnlinkElement(part.GetFirst());
  }
}

// The whole sample's copies are refused whenever copies of a part could
// differ from those made from the part's rows.
TEST(ColumnCodes, PlainCopiesRefused) {
  using Ondrel::categorical;
  struct Case {
    const char* what;
    std::vector<Ondrel::distanceType> kinds;
    std::vector<std::vector<float>> rows;
  };
  const std::vector<Case> cases = {
      {"a continuous attribute", {categorical, Ondrel::continuous}, {{0, 1.5f}, {1, 2}}},
      {"a row of another length", {categorical, categorical}, {{0, 1}, {1}}},
      {"a code above 255", {categorical, categorical}, {{0, 1}, {1, 256}}},
      {"a negative code", {categorical, categorical}, {{0, -1}, {1, 0}}},
  };
  for (const Case& c : cases) {
    auto schema = schemaOf(c.kinds, 3);
    Sample<float> rows;
    for (const auto& r : c.rows) rows.adopt(new Row<float>(std::vector<float>(r)));
    EXPECT_EQ(ColumnCodes::ofPlainRows(rows, *schema), nullptr) << c.what;
  }
}

// Copies left with a learning sample are handed over once, and only while
// the sample holds the rows they were left with.
TEST(ColumnCodes, LeftWithASampleOnlyForItsRows) {
  using Ondrel::categorical;
  auto makeSample = [] {
    auto* rows = new Sample<float>();
    for (float v : {0.0f, 1.0f, 2.0f}) rows->adopt(new Row<float>(std::vector<float>{v, 1}));
    return std::make_unique<Ondrel::MLSample<float>>("d.all", "", rows, Ondrel::VerbosityClass(),
                                                     schemaOf({categorical, categorical}, 3).release());
  };
  auto leave = [](Ondrel::MLSample<float>& s) {
    s.leaveRowCodes(ColumnCodes::ofPlainRows(*s.getSample(), *s.getListOfAttributes()));
  };
  {
    auto s = makeSample();
    leave(*s);
    auto codes = s->takeRowCodes();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->column(0)[2], 2);
    EXPECT_EQ(s->takeRowCodes(), nullptr);  // taken already
  }
  {
    auto s = makeSample();
    leave(*s);
    s->getSample()->removeNode(s->getSample()->GetFirst());
    EXPECT_EQ(s->takeRowCodes(), nullptr);
  }
  {
    auto s = makeSample();
    leave(*s);
    // A row replaced by another: as many rows, another version.
    s->getSample()->removeNode(s->getSample()->GetFirst());
    s->getSample()->adopt(new Row<float>(std::vector<float>{1, 1}));
    EXPECT_EQ(s->takeRowCodes(), nullptr);
  }
}
