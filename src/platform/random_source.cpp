/*
 * Draws from one generator whose state each draw advances, so a repeatable sequence needs the same
 * seed and the same order of calls.
 */
#include "platform/random_source.h"

namespace platform {

RandomSource::RandomSource() : _generator(QRandomGenerator::securelySeeded()) {}

RandomSource::RandomSource(std::uint32_t seed) : _generator(seed) {}

double RandomSource::uniform() {
    return _generator.generateDouble();
}

int RandomSource::range(int low, int high) {
    // Keeps an empty span away from bounded(); range(3, 3) gives 3 without using up a draw.
    if (high <= low) {
        return low;
    }
    // bounded() takes an exclusive upper bound; widen to avoid overflow at INT_MAX.
    return static_cast<int>(
        _generator.bounded(static_cast<qint64>(low), static_cast<qint64>(high) + 1));
}

std::uint32_t RandomSource::next_u32() {
    return _generator.generate();
}

std::unique_ptr<RandomSource> RandomSource::seeded(std::uint32_t seed) {
    return std::make_unique<RandomSource>(seed);
}

} // namespace platform
