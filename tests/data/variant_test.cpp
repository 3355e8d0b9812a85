// The data layer as each program runs it: rows printed as the early build
// prints lists, and the early build's reading of the positions file, beside
// pravik's on the same input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/ordered_schema.h"
#include "data/row.h"
#include "data/verbosity.h"
#include "files.h"
#include "support/child.h"
#include "support/variant.h"

using Ondrel::ListOfOrderedAttributes;
using Ondrel::ProgramVariant;
using Ondrel::Row;
using OndrelTest::runInChild;
using OndrelTest::TempDir;
using OndrelTest::UsingVariant;

TEST(Variants, RowsPrintAsListsDo) {
  Row<int> codes(std::vector<int>{1, 0, 2}, ';');
  Row<float> reals(std::vector<float>{0.5f, 3}, '\0');
  std::ostringstream pravik;
  pravik << codes << "|" << reals;
  EXPECT_EQ(pravik.str(), "1;0;2|0.53");
  UsingVariant as(ProgramVariant::PravikEarly);
  std::ostringstream early;
  early << codes << "|" << reals;
  EXPECT_EQ(early.str(), "1,0,2|0.5,3");
}

TEST(Variants, PositionsFile) {
  TempDir dir;
  dir.write("d.mas", "2 a:\n2 b:\n2 c:\n");
  const std::string data = dir.file("d.all");

  // A final empty line is one more line in both builds, which holds no
  // position.
  dir.write("d.pos", "1\n2\n\n");
  auto r = runInChild([&] { ListOfOrderedAttributes s(data, false, 1); });
  EXPECT_EQ(r.out, "Error in ListOfOrderedAttributes::readPositions, file " + dir.file("d.pos") +
                       ", line 3: \"\" (an empty value) is not a number\n");
  EXPECT_EQ(r.status, 1);
  r = runInChild([&] {
    Ondrel::setProgramVariant(ProgramVariant::PravikEarly);
    ListOfOrderedAttributes s(data, false, 1);
  });
  EXPECT_EQ(r.out, "Error in ListOfOrderedAttributes::readPositions, file " + dir.file("d.pos") +
                       ", line 3: \"\" (an empty value) is not a number\n");
  EXPECT_EQ(r.status, 1);

  // The early build keeps single-precision reals.
  dir.write("d.pos", "0.1\n0\n123456789\n");
  {
    ListOfOrderedAttributes s(data, false, 1);
    EXPECT_EQ(s.getPosition(0), 0.1);
    EXPECT_EQ(s.getPosition(1), 0.0);
    EXPECT_EQ(s.getPosition(2), 123456789.0);
  }
  UsingVariant as(ProgramVariant::PravikEarly);
  ListOfOrderedAttributes s(data, false, 1);
  EXPECT_EQ(s.getPosition(0), static_cast<double>(0.1f));
  EXPECT_NE(s.getPosition(0), 0.1);
  EXPECT_EQ(s.getPosition(1), 0.0);
  // 123456789 lies between the reals 123456784 and 123456792 of single
  // precision and rounds to the nearer.
  EXPECT_EQ(s.getPosition(2), 123456792.0);
}

TEST(Variants, EarlyVerbosityHasEightSwitches) {
  auto printed = [](const Ondrel::VerbosityClass& v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  const std::string all = "mortediDscpSa";
  Ondrel::VerbosityClass pravik;
  Ondrel::setVerbosityLetters(pravik, all);
  EXPECT_TRUE(pravik.selectionScores && pravik.trueValueTable && pravik.euclideanDistance &&
              pravik.showProgress && pravik.completeSample);

  UsingVariant as(ProgramVariant::PravikEarly);
  Ondrel::VerbosityClass early;
  Ondrel::setVerbosityLetters(early, all);
  EXPECT_FALSE(early.selectionScores || early.trueValueTable || early.euclideanDistance ||
               early.showProgress || early.completeSample);
  EXPECT_EQ(printed(early),
            "\nVerbosity values:\t\tAccuracy,Selection,Parameters,Configuration,"
            "Attribute description,Discretization,Structure,Individual accuracy,");
  // A record that has them on (set by pravik's letters) prints the eight.
  EXPECT_EQ(printed(pravik), printed(early));
}
