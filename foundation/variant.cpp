#include "foundation/variant.h"

namespace Ondrel {

namespace {
ProgramVariant currentVariant = ProgramVariant::Pravik;
}  // namespace

void setProgramVariant(ProgramVariant variant) { currentVariant = variant; }

ProgramVariant programVariant() { return currentVariant; }

bool separatorRunsSplitOnce() { return currentVariant != ProgramVariant::Pravik; }

}  // namespace Ondrel
