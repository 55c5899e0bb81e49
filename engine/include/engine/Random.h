#pragma once

#include <cstdint>

namespace engine {

// A uniformly distributed integer in [min, max], both inclusive.
int randomInt(int min, int max);

// Reseeds the generator behind randomInt, so that tests and --seed runs repeat exactly.
void seedRandom(uint32_t seed);

} // namespace engine
