/*
 * Keeps the player's record in memory and mirrors it to the preference store. The stored rank
 * number is not read back: on restore the score and the ladder decide the rank. A score gain
 * leaves the rank alone, even past its bound, until a promotion is written.
 */
#include "progress/player_data.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"

namespace QV {

void PlayerData::Restore(std::vector<Rank> _ladder) {
  assert(!_ladder.empty() && "the ladder's loader refuses an empty ladder");
  currentLevel_ = 1;
  ladder_ = std::move(_ladder);
  maxAchievedLevel_ = PlayerPrefs::GetInt(kMaxLevelKey, 1);
  sauses_ = PlayerPrefs::GetInt(kSauseKey, 1);
  currentScore_ = PlayerPrefs::GetInt(kScoreKey, 0);
  if (ladder_.empty()) return;
  // The first bound strictly above the score marks the rank: with bounds 100 and 250, a score of
  // 99 gives rank 1 and 100 gives rank 2.
  auto it = std::find_if(ladder_.begin(), ladder_.end(), [&](const Rank& r) { return r.RequiredScore > currentScore_; });
  // A score at or past the last bound has outgrown the whole ladder: it keeps the top rank.
  currentRank_ = it != ladder_.end() ? *it : ladder_.back();
  Debug::Log(Format("Expr. :: {0} => {1}", currentScore_, currentRank_.RequiredScore));
}

void PlayerData::Save() const {
  PlayerPrefs::SetInt(kSauseKey, sauses_);
  PlayerPrefs::SetInt(kScoreKey, currentScore_);
  PlayerPrefs::SetInt(kMaxLevelKey, maxAchievedLevel_);
  PlayerPrefs::SetInt(kRankKey, currentRank_.Level);
}

void PlayerData::Write(int _scoreGain) {
  currentScore_ += _scoreGain;
  Save();
}

void PlayerData::Write(const Rank& _newRank) {
  currentRank_ = _newRank;
  sauses_ += _newRank.Reward;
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
