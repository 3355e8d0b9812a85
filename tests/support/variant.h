// Runs the library as one of the three programs for the life of an object,
// then as pravik again, so that a test can show a program's behaviour
// beside pravik's on the same input without leaking the setting into the
// tests after it.
#ifndef ONDREL_TESTS_SUPPORT_VARIANT_H
#define ONDREL_TESTS_SUPPORT_VARIANT_H

#include "foundation/variant.h"

namespace OndrelTest {

class UsingVariant {
 public:
  explicit UsingVariant(Ondrel::ProgramVariant variant) { Ondrel::setProgramVariant(variant); }
  ~UsingVariant() { Ondrel::setProgramVariant(Ondrel::ProgramVariant::Pravik); }
  UsingVariant(const UsingVariant&) = delete;
  UsingVariant& operator=(const UsingVariant&) = delete;
};

// The name of a variant, for failure reports.
inline const char* variantName(Ondrel::ProgramVariant variant) {
  switch (variant) {
    case Ondrel::ProgramVariant::Pravik:
      return "pravik";
    case Ondrel::ProgramVariant::Brisel:
      return "brisel";
    case Ondrel::ProgramVariant::PravikEarly:
      return "pravik-early";
  }
  return "?";
}

}  // namespace OndrelTest

#endif
