// Samples and helpers shared by the tests of the evaluation protocols and of
// attribute selection.
#ifndef ONDREL_TESTS_EXPERIMENTS_EXPERIMENT_FIXTURE_H
#define ONDREL_TESTS_EXPERIMENTS_EXPERIMENT_FIXTURE_H

#include <initializer_list>
#include <string>
#include <vector>

#include "data/attribute.h"
#include "data/sample.h"
#include "foundation/container.h"
#include "models/learner_fixture.h"

namespace OndrelTest {

// A categorical attribute whose values are "0", "1", ..., "n-1", so that a
// value's code is its name.
inline Ondrel::Attribute codedAttribute(const std::string& name, int n) {
  Ondrel::Container<std::string, Ondrel::list> names(',');
  for (int i = 0; i < n; ++i) names.Ondrel::list<std::string>::insertElement(std::to_string(i));
  return Ondrel::Attribute(name, &names, Ondrel::categorical, 1, nullptr);
}

inline Ondrel::Container<int, Ondrel::list>* ints(std::initializer_list<int> values) {
  auto* l = new Ondrel::Container<int, Ondrel::list>(',');
  for (int v : values) l->Ondrel::list<int>::insertElement(v);
  return l;
}

inline std::vector<int> valuesOf(Ondrel::list<int>* l) {
  std::vector<int> v;
  if (l == nullptr) return v;
  for (auto* n = l->GetFirst(); n != nullptr; n = n->next) v.push_back(n->element);
  return v;
}

// The verbosity of the given letters.
inline Ondrel::VerbosityClass letters(const std::string& s) {
  Ondrel::VerbosityClass v;
  Ondrel::setVerbosityLetters(v, s);
  return v;
}

}  // namespace OndrelTest

#endif
