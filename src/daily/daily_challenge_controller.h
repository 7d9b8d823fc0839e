#pragma once
// The app-wide daily challenge: a shuffled pool of one-pizza levels, one offered per
// period, a stopwatch to the period's end, and what completing, skipping or leaving the
// level does. Its state is the daily record ("daily.dat"), which it stores after every
// change it makes, so a crash loses neither a claimed reward nor a skip.
//
// Bad data never stops it: a pool entry whose level does not load is dropped (the pool is
// rebuilt when none is left), an index outside the pool starts the pool over, and a period
// length of 0 or below is taken as one day; each is logged. With no daily level at all the
// challenge is unavailable (DailyLevel() is empty, IsAvailable() false).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "daily/i_daily_controller.h"
#include "daily/i_daily_data.h"
#include "platform/di/injectable.h"
#include "services/remote_config/daily_challenge_values.h"
#include "timing/time_span.h"

namespace QV {
class FrameBasedTimer;
class IAppNavigation;
class IReadWritePlayerAccess;
namespace LevelDesign {
class LevelTreeAsset;
}
}  // namespace QV

namespace QV::Challenges::Daily {

class DailyContent;
class SubtractiveRandom;

class DailyChallengeController final : public IDailyController {
  PZ_INJECTABLE(DailyChallengeController, Ctor<>(), Field(&DailyChallengeController::playerAccess),
                Field(&DailyChallengeController::content), Field(&DailyChallengeController::timer),
                Field(&DailyChallengeController::navigation), Field(&DailyChallengeController::store, Injection::Optional{}),
                Method(&DailyChallengeController::Prepare), Interfaces<IDailyController>())

 public:
  // Every shuffle starts a new generator with this seed, so a pool order is always
  // permuted the same way.
  static constexpr int32_t kShuffleSeed = 11235813;
  // The period length used when the remote one is not positive.
  static constexpr int32_t kOneDaySeconds = 24 * 60 * 60;
  // Stored with a claim's reward, in the same save: which claim was paid. A claim paid but
  // not yet in "daily.dat" when the app ended is completed at the next start, unpaid.
  static constexpr const char* kClaimKey = "daily_claim";

  DailyChallengeController();
  ~DailyChallengeController() override;

  int ActiveLevel() const override { return activeLevel_; }
  ILevelStructure* DailyLevel() const override;
  int ExpReward() const override { return reward; }
  int SauseReward() const override { return sauseReward; }
  int LevelDuration() const override { return levelDuration; }
  const std::vector<std::pair<std::string, int>>& ings() const override { return ings_; }
  int Streak() const override;
  bool IsAvailable() const override;
  IStopwachObservable* EventTimer() const override { return eventTimer_.get(); }

  // Injection: keeps the values and the record, builds the pool if it is empty, prepares
  // the level, and starts the period's stopwatch (a period found ended starts anew with
  // the same level).
  void Prepare(DailyChallengeValues _values, IDailyData& _data);
  void PrepareLevel() override;
  void Skip() override;
  void LevelStarted() override { levelInPlay_ = true; }
  void RewardClaimed() override;
  void Close(bool _participated) override;
  // The stopwatch fired: a level not completed is skipped; a new period starts. While the
  // daily level is played this waits for its Close.
  void Renew(IStopwachObservable& _firedStopwatch);
  // Builds the pool from every level of "Levels" whose table holds exactly one pizza, in
  // the folder's order, shuffled. The index is not changed.
  void Load();

  // The claim that the record as it stands would make: never 0, and another for every
  // index, period and streak, so a later record does not take an old claim for its own.
  static int32_t ClaimId(const IDailyData& _data);

  // Sattolo's shuffle: the result is one cycle, no element stays in place.
  static void SattoloCycle(std::vector<int32_t>& _items, SubtractiveRandom& _random);
  // The rewards of a level with _ingredients ingredients: a tenth of them in sauces,
  // rounded up, and two seconds each to play.
  static int SauseRewardFor(int _ingredients);
  static int LevelDurationFor(int _ingredients) { return 2 * _ingredients; }
  // "Levels/Level_07" for 7, "Levels/Level_123" for 123.
  static std::string LevelPath(int _level);

 private:
  void AdvanceIndex();
  // The record's side of a claim: the streak, completed, the next level.
  void MarkClaimed();
  void RenewPeriod();
  void Persist();
  TimeSpan PeriodLength() const;

  int activeLevel_ = 0;
  std::shared_ptr<LevelDesign::LevelTreeAsset> dailyLevel_;
  std::shared_ptr<IStopwachObservable> eventTimer_;
  int reward = 0;
  int sauseReward = 0;
  int levelDuration = 0;
  DailyChallengeValues values;
  IReadWritePlayerAccess* playerAccess = nullptr;
  DailyContent* content = nullptr;
  IDailyData* persistantData = nullptr;
  std::vector<std::pair<std::string, int>> ings_;
  FrameBasedTimer* timer = nullptr;
  IAppNavigation* navigation = nullptr;
  StoreDailyData store;  // may be empty (no storage): changes then stay in memory
  bool levelInPlay_ = false;  // from LevelStarted to Close
  bool renewalDue_ = false;   // the period ended while the level was played
};

}  // namespace QV::Challenges::Daily
