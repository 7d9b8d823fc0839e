#pragma once
// Knuth's subtractive generator: 55 integers of state, lag 21, seeded through the mixing
// constant 161803398. The daily pool is shuffled with it, so its exact sequence decides the
// play order stored in "daily.dat": do not change a step.
#include <array>
#include <cstdint>

namespace QV::Challenges::Daily {

class SubtractiveRandom {
 public:
  static constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
  static constexpr int32_t kMixingSeed = 161803398;

  explicit SubtractiveRandom(int32_t seed);

  // The next raw value, 0 to kModulus - 1.
  int32_t NextRaw();
  // The next integer from 0 to n - 1 (0 when n <= 0): trunc(raw / kModulus * n).
  int32_t Next(int32_t n);

 private:
  std::array<int32_t, 56> state_{};  // entries 1 to 55 are used
  int next_ = 0;
  int nextLagged_ = 21;
};

}  // namespace QV::Challenges::Daily
