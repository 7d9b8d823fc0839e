#pragma once
// The rank ladder: steps of experience score, each with a title and a sauce reward.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

// One step of the ladder.
struct Rank {
  std::string Title;
  int Level = 0;          // the rank's number on the ladder, from 1
  int RequiredScore = 0;  // the score at which the player outgrows this rank
  int Reward = 0;         // sauces granted on promotion to this rank
  bool operator==(const Rank&) const = default;
};

// The ladder file's top level.
struct Ranking {
  std::vector<Rank> ranks;

  // Parses the ladder text: {"ranks": [{"Title", "Level", "RequiredScore", "reward"}, ...]},
  // keys matched without regard to case. Throws std::runtime_error saying what is wrong,
  // also for a ladder the player record cannot index: empty, Level not 1, 2, 3... in
  // order, or bounds not rising from above 0.
  static Ranking Parse(std::string_view text);
};

// Where the player stands on the ladder. Progess is not clamped: 1 or more means a
// promotion is due.
struct ExperiencingData {
  Rank CurrentRank;
  Rank NextRank;
  float Progess = 0;
};

}  // namespace QV
