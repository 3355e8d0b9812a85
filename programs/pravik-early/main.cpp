// The entry point of pravik-early: the early build's library variants,
// then the run, under the last-resort handler of error objects.
#include "foundation/errors.h"
#include "foundation/open_line.h"
#include "foundation/variant.h"
#include "programs/pravik-early/pravik.h"

namespace {

int run(int argc, char** argv) {
  Ondrel::Pravik driver(argc, argv);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Ondrel::setProgramVariant(Ondrel::ProgramVariant::PravikEarly);
  Ondrel::holdOpenLines();
  return Ondrel::runGuarded(run, argc, argv);
}
