#pragma once
// The player's lasting record: sauces, experience score and rank, best level. One shared
// object of the app-wide container; restored from the key-value store when the container
// makes it, and its entries set again at every change (gains, promotions, setters) and once
// more when that container goes at the end of the application (entries only: the store
// reaches the disk when it is saved or closed).
#include <vector>

#include "platform/core/disposable.h"
#include "platform/di/injectable.h"
#include "progress/i_read_player_access.h"

namespace QV {

class PlayerData final : public IReadWritePlayerAccess, public IDisposable {
  PZ_INJECTABLE(PlayerData, Method(&PlayerData::Restore), Interfaces<IReadWritePlayerAccess, IReadPlayerAccess>())

 public:
  // Stored keys.
  static constexpr const char* kSauseKey = "sause";
  static constexpr const char* kScoreKey = "current_score";
  static constexpr const char* kMaxLevelKey = "max_achieved_level";
  // The rank whose reward was last paid.
  static constexpr const char* kRankKey = "rank_level";

  // Reads the record from the store (missing keys take their defaults: 1 sauce, score 0,
  // best level 1). The rank held is the stored "rank_level": a score that has passed
  // bounds since keeps those promotions pending, so their rewards are paid at the next
  // level-up check. Without a usable "rank_level" (older saves) the rank is the one the
  // score gives. Values out of range are logged and kept in range. _ladder is checked by
  // its loader (Ranking::Parse) and must not be empty.
  void Restore(std::vector<Rank> _ladder);
  // Sets "sause", "current_score", "max_achieved_level" and "rank_level", in that order.
  void Save() const;
  // The app-wide container is going: saves. Only a record that was made is saved.
  void Dispose() override { Save(); }

  int Sauses() const override { return sauses_; }
  const Rank& CurrentRank() const override { return currentRank_; }
  int CurrentScore() const override { return currentScore_; }
  int CurrentLevel() const override { return currentLevel_; }
  int MaxAchievedLevel() const override { return maxAchievedLevel_; }
  ExperiencingData GetRankProgress() const override;

  // Each saves. A negative sauce count is logged and taken as 0, a best level below 1 as 1.
  void SetSauses(int _value) override;
  void SetCurrentLevel(int _value) override;
  void SetMaxAchievedLevel(int _value) override;
  // The score stays within 0 and the 32-bit limit, however large the gain.
  void Write(int _scoreGain) override;
  // The sauce count stops at the 32-bit limit.
  void Write(const Rank& _newRank) override;

  const std::vector<Rank>& ladder() const { return ladder_; }

 private:
  Rank currentRank_;
  int currentScore_ = 0;
  int currentLevel_ = 1;
  int maxAchievedLevel_ = 1;
  int sauses_ = 1;
  std::vector<Rank> ladder_;
};

}  // namespace QV
