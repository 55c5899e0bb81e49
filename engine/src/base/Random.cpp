/*
 * Draws integers from one shared Mersenne Twister, seeded from random_device unless seedRandom
 * sets a repeatable sequence.
 */
#include "engine/Random.h"

#include <random>
#include <utility>

namespace engine {

namespace {
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
} // namespace

int randomInt(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    // Both bounds are included.
    return std::uniform_int_distribution<int>(min, max)(generator());
}

void seedRandom(uint32_t seed) { generator().seed(seed); }

} // namespace engine
