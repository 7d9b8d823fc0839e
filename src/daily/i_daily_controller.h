#pragma once
// The app-wide daily challenge: which level is offered, its rewards and time limit, the
// stopwatch to the end of the period, and what completing, skipping or leaving it does.
#include <string>
#include <utility>
#include <vector>

namespace QV {
class ILevelStructure;
class IStopwachObservable;
}  // namespace QV

namespace QV::Challenges::Daily {

class IDailyController {
 public:
  virtual ~IDailyController() = default;
  // Level number of the current daily level.
  virtual int ActiveLevel() const = 0;
  // The loaded level data of that level; may be empty when no level of the pool loads.
  virtual ILevelStructure* DailyLevel() const = 0;
  virtual int ExpReward() const = 0;
  virtual int SauseReward() const = 0;
  // Time limit of the daily level in seconds.
  virtual int LevelDuration() const = 0;
  // Each sort of the daily level with its number of hot spots, in order of first appearance.
  virtual const std::vector<std::pair<std::string, int>>& ings() const = 0;
  virtual int Streak() const = 0;
  // The player has not taken part in this period's challenge yet.
  virtual bool IsAvailable() const = 0;
  // Counts down to the end of the current period.
  virtual IStopwachObservable* EventTimer() const = 0;

  // Loads the level at the stored index and computes its values.
  virtual void PrepareLevel() = 0;
  // After a successful skip (and at the end of a period).
  virtual void Skip() = 0;
  // The daily scene plays the current level: until it closes, the level, its rewards and
  // the period's state stay as they are, and a period that ends meanwhile renews at Close.
  virtual void LevelStarted() = 0;
  // The daily reward screen was dismissed.
  virtual void RewardClaimed() = 0;
  // The daily level ended; _participated marks this period as taken. A period that ended
  // while it was played renews now.
  virtual void Close(bool _participated) = 0;
};

}  // namespace QV::Challenges::Daily
