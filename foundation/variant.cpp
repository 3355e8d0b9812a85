/*
 * Keeps the process's program variant in one file-local value that setProgramVariant writes and
 * each query below reads, comparing it with one or two variants.
 */
#include "foundation/variant.h"

namespace Ondrel {

namespace {
// Pravik until set, so a query asked before setProgramVariant answers as pravik does.
ProgramVariant currentVariant = ProgramVariant::Pravik;
}  // namespace

void setProgramVariant(ProgramVariant variant) { currentVariant = variant; }

ProgramVariant programVariant() { return currentVariant; }

bool earlyBuild() { return currentVariant == ProgramVariant::PravikEarly; }

bool separatorRunsSplitOnce() { return currentVariant != ProgramVariant::Pravik; }

bool partialMissingReadsSayHere() { return currentVariant != ProgramVariant::Pravik; }

bool missingTestsDumpOnSizeError() { return currentVariant == ProgramVariant::Pravik; }

}  // namespace Ondrel
