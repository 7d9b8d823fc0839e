/*
 * Derives a repeatable sequence from a seed: the constructor fills and stirs a ring of integers,
 * and each draw subtracts one entry from another and stores the result back, so the number of
 * draws matters too.
 */
#include "daily/subtractive_random.h"

#include <cstdlib>

namespace QV::Challenges::Daily {

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
  // The absolute value of INT32_MIN does not fit. Seeds 5 and -5 give the same sequence.
  const int32_t magnitude = seed == INT32_MIN ? kModulus : std::abs(seed);
  int32_t last = kMixingSeed - magnitude;
  state_[55] = last;
  int32_t value = 1;
  // Spread the seed over the state in the order 21, 42, 8, ... (21·i mod 55).
  for (int i = 1; i < 55; ++i) {
    const int at = (21 * i) % 55;
    state_[at] = value;
    value = last - value;
    if (value < 0) value += kModulus;
    last = state_[at];
  }
  // Four rounds of warming up.
  for (int round = 1; round < 5; ++round) {
    for (int i = 1; i < 56; ++i) {
      state_[i] -= state_[1 + (i + 30) % 55];
      if (state_[i] < 0) state_[i] += kModulus;
    }
  }
}

int32_t SubtractiveRandom::NextRaw() {
  // The first draw uses entries 1 and 22; both indices wrap from 55 to 1.
  if (++next_ >= 56) next_ = 1;
  if (++nextLagged_ >= 56) nextLagged_ = 1;
  int32_t value = state_[next_] - state_[nextLagged_];
  if (value == kModulus) --value;
  if (value < 0) value += kModulus;
  state_[next_] = value;
  return value;
}

int32_t SubtractiveRandom::Next(int32_t n) {
  if (n <= 0) return 0;
  // Raw 1073741823 with n = 10 gives 4.99..., so 4.
  return int32_t(double(NextRaw()) * (1.0 / double(kModulus)) * double(n));
}

}  // namespace QV::Challenges::Daily
