#include "progress/player_data.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"

namespace QV {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// a + b within 0 and the 32-bit limit: a long play must not wrap into a negative count.
int SaturatedAdd(int a, int b) { return int(std::clamp<int64_t>(int64_t(a) + int64_t(b), 0, kIntMax)); }

// The stored value, or `kept` (logged) when it is out of range.
int Checked(const char* key, int stored, int kept) {
  if (stored != kept) Debug::LogWarning(Format("PlayerData :: \"{0}\" is {1} :: taken as {2}", key, stored, kept));
  return kept;
}

}  // namespace

void PlayerData::Restore(std::vector<Rank> _ladder) {
  assert(!_ladder.empty() && "the ladder's loader refuses an empty ladder");
  currentLevel_ = 1;
  ladder_ = std::move(_ladder);
  const int maxLevel = PlayerPrefs::GetInt(kMaxLevelKey, 1);
  maxAchievedLevel_ = Checked(kMaxLevelKey, maxLevel, std::max(maxLevel, 1));
  const int sauses = PlayerPrefs::GetInt(kSauseKey, 1);
  sauses_ = Checked(kSauseKey, sauses, std::max(sauses, 0));
  const int score = PlayerPrefs::GetInt(kScoreKey, 0);
  currentScore_ = Checked(kScoreKey, score, std::max(score, 0));
  if (ladder_.empty()) return;
  auto it = std::find_if(ladder_.begin(), ladder_.end(), [&](const Rank& r) { return r.RequiredScore > currentScore_; });
  // A score at or past the last bound has outgrown the whole ladder: it keeps the top rank.
  const Rank& earned = it != ladder_.end() ? *it : ladder_.back();
  currentRank_ = earned;
  if (PlayerPrefs::HasKey(kRankKey)) {
    // Paid beyond what the score gives, or off the ladder: the score's rank, so that no
    // reward is paid twice.
    const int paid = PlayerPrefs::GetInt(kRankKey, earned.Level);
    const int held = paid >= 1 && paid <= earned.Level ? paid : earned.Level;
    currentRank_ = ladder_[size_t(Checked(kRankKey, paid, held) - 1)];
    if (held < earned.Level)
      Debug::Log(Format("Expr. :: rank {0} paid, rank {1} earned :: promotions pending", held, earned.Level));
  }
  Debug::Log(Format("Expr. :: {0} => {1}", currentScore_, currentRank_.RequiredScore));
}

void PlayerData::Save() const {
  PlayerPrefs::SetInt(kSauseKey, sauses_);
  PlayerPrefs::SetInt(kScoreKey, currentScore_);
  PlayerPrefs::SetInt(kMaxLevelKey, maxAchievedLevel_);
  PlayerPrefs::SetInt(kRankKey, currentRank_.Level);
}

void PlayerData::SetSauses(int _value) {
  sauses_ = Checked(kSauseKey, _value, std::max(_value, 0));
  Save();
}

void PlayerData::SetCurrentLevel(int _value) {
  currentLevel_ = _value;
  Save();
}

void PlayerData::SetMaxAchievedLevel(int _value) {
  maxAchievedLevel_ = Checked(kMaxLevelKey, _value, std::max(_value, 1));
  Save();
}

void PlayerData::Write(int _scoreGain) {
  currentScore_ = SaturatedAdd(currentScore_, _scoreGain);
  Save();
}

void PlayerData::Write(const Rank& _newRank) {
  currentRank_ = _newRank;
  sauses_ = SaturatedAdd(sauses_, _newRank.Reward);
  Save();
}

ExperiencingData PlayerData::GetRankProgress() const {
  ExperiencingData data;
  data.CurrentRank = currentRank_;
  if (ladder_.empty()) return data;
  const int level = currentRank_.Level;
  const int last = int(ladder_.size()) - 1;
  // Levels count from 1 and indexes from 0, so the held level is the index of the rank above.
  data.NextRank = ladder_[size_t(std::clamp(level, 0, last))];
  if (level >= 2 && level - 2 <= last) {
    // Progress runs from the bound of the rank below: at rank 2 with bounds 100 and 250, a score
    // of 175 gives 75 / 150 = 0.5.
    const int floor = ladder_[size_t(level - 2)].RequiredScore;
    data.Progess = float(currentScore_ - floor) / float(currentRank_.RequiredScore - floor);
  } else if (currentRank_.RequiredScore != 0) {
    data.Progess = float(currentScore_) / float(currentRank_.RequiredScore);
  }
  return data;
}

}  // namespace QV
