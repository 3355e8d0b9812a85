// The foundation as each program runs it: the early build's list printers
// and its normalisation of a zero sum, beside pravik's (and brisel's, which
// are pravik's) on the same input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/list.h"
#include "foundation/numbers.h"
#include "support/child.h"
#include "support/variant.h"

using Ondrel::list;
using Ondrel::ProgramVariant;
using OndrelTest::runInChild;
using OndrelTest::UsingVariant;
using OndrelTest::variantName;

namespace {

template <class T>
std::string printed(std::vector<T> values, char separator, ProgramVariant variant) {
  list<T> l(separator);
  for (const T& v : values) l.insertElement(v);
  UsingVariant as(variant);
  std::ostringstream out;
  out << l;
  return out.str();
}

}  // namespace

TEST(Variants, ListPrinters) {
  const auto pravik = ProgramVariant::Pravik;
  const auto brisel = ProgramVariant::Brisel;
  const auto early = ProgramVariant::PravikEarly;
  // The list's own separator, or none (0), in pravik and brisel; always a
  // comma in the early build, and nothing around a single element.
  for (auto v : {pravik, brisel}) {
    SCOPED_TRACE(variantName(v));
    EXPECT_EQ(printed<int>({1, 2, 3}, ',', v), "1,2,3");
    EXPECT_EQ(printed<int>({1, 2, 3}, ';', v), "1;2;3");
    EXPECT_EQ(printed<int>({1, 2, 3}, 0, v), "123");
    EXPECT_EQ(printed<std::string>({"a", "b"}, 0, v), "ab");
    // Doubles with eight decimals.
    EXPECT_EQ(printed<double>({0.5, 2.0 / 3}, ',', v), "0.50000000,0.66666667");
  }
  EXPECT_EQ(printed<int>({1, 2, 3}, ',', early), "1,2,3");
  EXPECT_EQ(printed<int>({1, 2, 3}, ';', early), "1,2,3");
  EXPECT_EQ(printed<int>({1, 2, 3}, 0, early), "1,2,3");
  EXPECT_EQ(printed<int>({7}, 0, early), "7");
  EXPECT_EQ(printed<std::string>({"a", "b"}, 0, early), "a,b");
  // Doubles in the stream's default format (six significant digits).
  EXPECT_EQ(printed<double>({0.5, 2.0 / 3, 1234567.0}, 0, early), "0.5,0.666667,1.23457e+06");
  // Single-precision reals print alike in every build.
  EXPECT_EQ(printed<float>({0.25f, 1.0f / 3}, ',', pravik), "0.25,0.333333");
  EXPECT_EQ(printed<float>({0.25f, 1.0f / 3}, ',', early), "0.25,0.333333");
}

TEST(Variants, NormalisingAZeroSum) {
  // Pravik and brisel write the values before the error; the early build
  // raises it at once.  The values are left as they were.
  struct Case {
    ProgramVariant variant;
    std::string out;
  };
  for (const Case& c : {Case{ProgramVariant::Pravik, "\nvalues[0]=0\nvalues[1]=-0|normalize() 0 -0"},
                        Case{ProgramVariant::Brisel, "\nvalues[0]=0\nvalues[1]=-0|normalize() 0 -0"},
                        Case{ProgramVariant::PravikEarly, "|normalize() 0 -0"}}) {
    auto r = runInChild([&] {
      Ondrel::setProgramVariant(c.variant);
      double v[2] = {0.0, -0.0};
      try {
        Ondrel::normalize(v, 2);
      } catch (const Ondrel::ZeroValue& e) {
        std::cout << "|" << e.name() << " " << v[0] << " " << v[1];
      }
    });
    EXPECT_EQ(r.out, c.out) << variantName(c.variant);
    EXPECT_EQ(r.status, 0) << variantName(c.variant);
  }
  // A sum that is not 0 is divided out alike.
  UsingVariant as(ProgramVariant::PravikEarly);
  int whole[2] = {0, 4};
  Ondrel::normalize(whole, 2);
  EXPECT_EQ(whole[0], 0);
  EXPECT_EQ(whole[1], 1);
}
