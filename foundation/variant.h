// The program a process runs.  The three programs share one library; where
// they differ in behaviour, the library asks this setting, which each
// program's entry point sets once before doing anything else.
//
// Each difference is asked for at one point of the shared routine, through
// the queries below; routines that run in inner loops ask once, before the
// loop.
#ifndef ONDREL_FOUNDATION_VARIANT_H
#define ONDREL_FOUNDATION_VARIANT_H

namespace Ondrel {

enum class ProgramVariant { Pravik, Brisel, PravikEarly };

// Chooses the variant for the whole process (the default is Pravik).
void setProgramVariant(ProgramVariant variant);

ProgramVariant programVariant();

// Whether the process runs the early build (pravik-early), whose library
// differs in the points its callers name: list printing, the zero-sum
// normalisation, positions read as single-precision reals, scores without
// the prior table, the attribute and row distances, nearest rows and the
// nearest-neighbour classifier.
bool earlyBuild();

// Whether data lines are split at runs of separators, with no empty value
// (brisel and pravik-early) rather than at every separator (pravik).
bool separatorRunsSplitOnce();

// Whether reading a table cell with some, not all, coordinates at their
// missing code writes "HERE\n" first (brisel and pravik-early).
bool partialMissingReadsSayHere();

// Whether the size error of the schema's missing-value tests comes after a
// dump of the schema and the row (pravik only).
bool missingTestsDumpOnSizeError();

}  // namespace Ondrel

#endif
