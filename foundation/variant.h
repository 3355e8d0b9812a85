// The program a process runs.  The three programs share one library; where
// they differ in behaviour, the library asks this setting, which each
// program's entry point sets once before doing anything else.
#ifndef ONDREL_FOUNDATION_VARIANT_H
#define ONDREL_FOUNDATION_VARIANT_H

namespace Ondrel {

enum class ProgramVariant { Pravik, Brisel, PravikEarly };

// Chooses the variant for the whole process (the default is Pravik).
void setProgramVariant(ProgramVariant variant);

ProgramVariant programVariant();

// Whether data lines are split at runs of separators, with no empty value
// (brisel and pravik-early) rather than at every separator (pravik).
bool separatorRunsSplitOnce();

}  // namespace Ondrel

#endif
