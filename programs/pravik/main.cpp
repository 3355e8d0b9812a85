// The entry point of the comparison program.
#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/variant.h"
#include "programs/pravik/pravik.h"

namespace {

// The constructor performs the whole comparison; 0 is returned only once it has finished.
int run(int argc, char** argv) {
  Ondrel::Pravik pravik(argc, argv);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The variant is set before the run starts.
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::Pravik);
  Ondrel::holdOpenLines();
  return Ondrel::runGuarded(run, argc, argv);
}
