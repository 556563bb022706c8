#pragma once
// The engine's seeded random numbers (PCG32): the same seed gives the same sequence everywhere.
#include <cstdint>

namespace mf {

class Random {
public:
    explicit Random(uint64_t seed = 0) { SetSeed(seed); }
    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed_; }

    uint32_t NextU32();
    float Value();                          // in [0, 1], both ends included
    float Range(float min, float max);      // in [min, max], both ends included
    int Range(int min, int max);            // in [min, max); min when max <= min

    static uint64_t ClockSeed();

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace mf
