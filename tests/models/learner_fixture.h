// Small schemas and samples built in memory, and the generator helpers, for
// the tests of the learners.
#ifndef ONDREL_TESTS_MODELS_LEARNER_FIXTURE_H
#define ONDREL_TESTS_MODELS_LEARNER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/attribute.h"
#include "data/sample.h"
#include "data/schema.h"
#include "foundation/container.h"
#include "models/classifier.h"

namespace OndrelTest {

// A categorical (or ordinal) attribute with the given value names.
inline Ondrel::Attribute discreteAttribute(const std::string& name,
                                           std::initializer_list<const char*> values,
                                           Ondrel::distanceType kind = Ondrel::categorical) {
  Ondrel::Container<std::string, Ondrel::list> names(',');
  for (const char* v : values) names.Ondrel::list<std::string>::insertElement(v);
  return Ondrel::Attribute(name, &names, kind, 1, nullptr);
}

inline Ondrel::Attribute continuousAttribute(const std::string& name) {
  return Ondrel::Attribute(name, nullptr, Ondrel::continuous, 1, nullptr);
}

inline Ondrel::ListOfAttributes* schemaOf(std::initializer_list<Ondrel::Attribute> attributes) {
  auto* schema = new Ondrel::ListOfAttributes();
  for (Ondrel::Attribute a : attributes) schema->insertElement(&a);
  return schema;
}

// A learning sample named "d.all" over the schema (taken over) and rows of
// stored reals.
inline Ondrel::MLSample<float>* sampleOf(Ondrel::ListOfAttributes* schema,
                                         const std::vector<std::vector<float>>& rows,
                                         Ondrel::VerbosityClass verbosity = {}) {
  auto* table = new Ondrel::Sample<float>();
  for (const auto& r : rows) table->adopt(new Ondrel::Row<float>(r));
  return new Ondrel::MLSample<float>("d.all", "d.pos", table, verbosity, schema);
}

inline std::vector<std::vector<float>> rowsOf(Ondrel::MLSample<float>* s) {
  std::vector<std::vector<float>> rows;
  for (auto* n = s->getSample()->GetFirst(); n != nullptr; n = n->next)
    rows.emplace_back(n->element->begin(), n->element->end());
  return rows;
}

inline Ondrel::Container<float, Ondrel::list>* floats(std::initializer_list<float> values) {
  auto* l = new Ondrel::Container<float, Ondrel::list>(',');
  for (float v : values) l->Ondrel::list<float>::insertElement(v);
  return l;
}

inline std::vector<float> valuesOf(Ondrel::list<float>* l) {
  std::vector<float> v;
  for (auto* n = l->GetFirst(); n != nullptr; n = n->next) v.push_back(n->element);
  return v;
}

// The numbers rand() gives after srand(seed).
inline std::vector<int> randSequence(unsigned seed, int count) {
  std::srand(seed);
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(std::rand());
  return v;
}

// How many numbers an operation took from the generator seeded with seed:
// the next number drawn after it tells its place in the sequence (-1 when
// it took more than `window`).
template <class F>
int callsMadeBy(unsigned seed, F operation, int window = 256) {
  std::vector<int> sequence = randSequence(seed, window);
  std::srand(seed);
  operation();
  int next = std::rand();
  for (int i = 0; i < window; ++i)
    if (sequence[static_cast<std::size_t>(i)] == next) return i;
  return -1;
}

// A uniform number in [0, 1] as the draws make it from one rand() result.
inline double uniformOf(int r) { return r / 2147483647.0; }

// Two records of a fold are the same: every figure and every decision
// count.
inline void expectSameRecord(const Ondrel::ClassificationResults& got,
                             const Ondrel::ClassificationResults& expected) {
  EXPECT_EQ(got.accuracy, expected.accuracy);
  EXPECT_EQ(got.deviation, expected.deviation);
  EXPECT_EQ(got.doubts, expected.doubts);
  EXPECT_EQ(got.distance, expected.distance);
  EXPECT_EQ(got.classCount, expected.classCount);
  ASSERT_NE(got.decisionCounts, nullptr);
  const int cells = expected.decisionCounts->getSize();
  ASSERT_EQ(got.decisionCounts->getSize(), cells);
  for (int i = 0; i < cells; i++)
    EXPECT_EQ(got.decisionCounts->getValue(i), expected.decisionCounts->getValue(i));
}

}  // namespace OndrelTest

#endif
