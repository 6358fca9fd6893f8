#pragma once

#include <QRandomGenerator>

#include <cstdint>
#include <memory>

namespace platform {

// Random numbers: the process's generator, or a freshly seeded one where a
// sequence must be repeatable.
class RandomSource {
public:
    // Seeded from the system's entropy.
    RandomSource();
    explicit RandomSource(std::uint32_t seed);

    // Uniform real in [0, 1).
    [[nodiscard]] double uniform();
    // Uniform integer in [low, high], both included; low when high < low.
    [[nodiscard]] int range(int low, int high);
    [[nodiscard]] std::uint32_t next_u32();

    [[nodiscard]] static std::unique_ptr<RandomSource> seeded(std::uint32_t seed);

private:
    QRandomGenerator _generator;
};

} // namespace platform
