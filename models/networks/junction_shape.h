// The shape of a junction tree, known before any of its tables is made.
#ifndef ONDREL_MODELS_NETWORKS_JUNCTION_SHAPE_H
#define ONDREL_MODELS_NETWORKS_JUNCTION_SHAPE_H

#include <vector>

namespace Ondrel {

// The positions of its cliques, in clique order and each in its own order,
// and its separators in arc order, each from a clique to a clique (their
// numbers) through its common positions.
struct JunctionShape {
  struct Link {
    int from = 0;
    int to = 0;
    std::vector<int> common;
  };
  std::vector<std::vector<int>> cliques;
  std::vector<Link> separators;
};

}  // namespace Ondrel

#endif
