// Entry point of brisel: the imputation program (see brisel.h).
#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/variant.h"
#include "programs/brisel/brisel.h"

namespace {

int run(int argc, char** argv) {
  Ondrel::Brisel imputation(argc, argv);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::Brisel);
  Ondrel::holdOpenLines();
  return Ondrel::runGuarded(run, argc, argv);
}
