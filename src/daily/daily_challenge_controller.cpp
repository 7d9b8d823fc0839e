#include "daily/daily_challenge_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "daily/daily_content.h"
#include "daily/serialized_daily_data.h"
#include "daily/subtractive_random.h"
#include "level_design/i_pizza.h"
#include "level_design/level_tree_asset.h"
#include "navigation/i_app_navigation.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "progress/i_read_player_access.h"
#include "timing/frame_based_timer.h"

namespace QV::Challenges::Daily {

namespace {
UtcTime Now() { return std::chrono::time_point_cast<std::chrono::microseconds>(Time::UtcNow()); }

// A tick is a tenth of a microsecond: one second is 1,000,000 microseconds, so 10,000,000 ticks.
TimeSpan ToTimeSpan(std::chrono::microseconds d) { return TimeSpan::FromTicks(d.count() * 10); }

int PizzaCount(const LevelDesign::LevelTreeAsset& level) {
  return level.Table() ? int(level.Table()->PizzaList().size()) : 0;
}
}  // namespace

DailyChallengeController::DailyChallengeController() = default;

DailyChallengeController::~DailyChallengeController() {
  // The fire handler captures this, and the stopwatch is shared, so it may live longer than the
  // controller.
  if (eventTimer_) eventTimer_->UnsubscribeOnFire(this);
}

ILevelStructure* DailyChallengeController::DailyLevel() const { return dailyLevel_.get(); }

int DailyChallengeController::Streak() const { return persistantData ? persistantData->Streak() : 0; }

bool DailyChallengeController::IsAvailable() const {
  return persistantData && dailyLevel_ && !persistantData->Participated();
}

std::string DailyChallengeController::LevelPath(int _level) {
  std::string digits = std::to_string(_level);
  // Pads 0 to 9 only; a negative number keeps its plain text, sign included.
  if (_level >= 0 && digits.size() < 2) digits.insert(0, "0");
  return "Levels/Level_" + digits;
}

TimeSpan DailyChallengeController::PeriodLength() const {
  // Widened before the multiplication: one day is 864,000,000,000 ticks, far beyond 32 bits.
  return TimeSpan::FromTicks(int64_t(values.ChallengeResetTime) * TimeSpan::TicksPerSecond);
}

void DailyChallengeController::Prepare(DailyChallengeValues _values, IDailyData& _data) {
  values = _values;
  persistantData = &_data;
  if (values.ChallengeResetTime <= 0) {
    Debug::LogWarning(Format("DAILY :: challenge_reset_time {0} is not positive :: a period of {1} seconds is used",
                             values.ChallengeResetTime, kOneDaySeconds));
    values.ChallengeResetTime = kOneDaySeconds;
  }
  if (persistantData->Pool().empty()) Load();
  if (!persistantData->Participated() && PlayerPrefs::GetInt(kClaimKey, 0) == ClaimId(*persistantData)) {
    Debug::LogWarning("DAILY :: a claim was paid but not recorded when the game ended :: recorded now, not paid again");
    MarkClaimed();
  }
  PrepareLevel();

  const UtcTime now = Now();
  const auto period = std::chrono::seconds(values.ChallengeResetTime);
  auto remaining = persistantData->EndDate() - now;
  if (remaining <= std::chrono::microseconds::zero()) {
    // A period that ended while the game was not running keeps its level. (Ending this
    // very moment counts as ended, or the new stopwatch would fire and skip it.)
    persistantData->SetParticipated(false);
    persistantData->SetEndDate(now + period);
    remaining = period;
  } else if (remaining > period) {
    // Further away than a whole period: the clock was turned back or the date is damaged.
    Debug::LogWarning(Format("DAILY :: END DATE {0} is more than a period ahead :: the period starts now",
                             SerializedDailyData::DateText(persistantData->EndDate())));
    persistantData->SetEndDate(now + period);
    remaining = period;
  }
  Persist();
  eventTimer_ = timer->CreateObservableStopwatch(ToTimeSpan(remaining));
  // The first fire subscriber, so a period renews before any screen hears of it.
  eventTimer_->SubscribeOnFire(this, [this](IStopwachObservable& sw) { Renew(sw); });
}

void DailyChallengeController::Load() {
  std::vector<int32_t> pool;
  for (const std::string& path : Resources::List("Levels")) {
    auto level = LevelDesign::LevelTreeAsset::Load(path);
    // PizzaCount gives 0 for a level without a table, so Table() is non-null from here on.
    if (!level || PizzaCount(*level) != 1) continue;
    const int number = level->Table()->LevelNumber();
    // The level is loaded again by its number: a file under another name could not be.
    if (LevelPath(number) != path) {
      Debug::LogWarning(Format("DAILY :: {0} holds level {1} :: left out of the pool", path, number));
      continue;
    }
    pool.push_back(number);
  }
  SubtractiveRandom random(kShuffleSeed);
  SattoloCycle(pool, random);
  persistantData->SetPool(std::move(pool));
}

void DailyChallengeController::SattoloCycle(std::vector<int32_t>& _items, SubtractiveRandom& _random) {
  // Walks down from the last slot and swaps each with a lower one; drawing i itself would let an
  // element stay. With {7, 8, 9} and draws 0 and 0, the first swap gives {9, 8, 7} and the second
  // {8, 9, 7}. Pools of zero or one entry are left alone and draw nothing.
  for (size_t i = _items.size(); i > 1;) {
    --i;
    const size_t j = size_t(_random.Next(int32_t(i)));
    std::swap(_items[i], _items[j]);
  }
}

// Each pass ends the loop, or drops one pool entry and tries again. The rebuilt flag allows a
// single rebuild from the folder, so the loop ends even when no level can be loaded.
void DailyChallengeController::PrepareLevel() {
  IDailyData& data = *persistantData;
  bool rebuilt = false;
  // Gives up the controller's hold on the old level, so a pointer from DailyLevel() should not be
  // kept across this call.
  dailyLevel_.reset();
  for (;;) {
    if (data.Pool().empty()) {
      if (rebuilt) break;
      Load();
      rebuilt = true;
      if (data.Pool().empty()) break;
    }
    const int size = int(data.Pool().size());
    if (data.Index() < 0 || data.Index() >= size) {
      Debug::LogWarning(Format("DAILY :: index {0} is outside the pool of {1} :: the pool starts over", data.Index(), size));
      data.SetIndex(0);
    }
    const int number = data.Pool()[size_t(data.Index())];
    auto level = LevelDesign::LevelTreeAsset::Load(LevelPath(number));
    if (level && PizzaCount(*level) == 1) {
      activeLevel_ = number;
      dailyLevel_ = std::move(level);
      break;
    }
    Debug::LogWarning(Format("DAILY :: pool entry {0} :: {1} does not load as a one-pizza level :: dropped", number,
                             LevelPath(number)));
    // With pool {4, 9, 2} and index 1, dropping 9 leaves {4, 2}, and the unchanged index now
    // selects 2.
    std::vector<int32_t> pool = data.Pool();
    pool.erase(pool.begin() + data.Index());
    data.SetPool(std::move(pool));
    // The entry after the dropped one takes its place; past the end the pool starts over.
    if (data.Index() >= int(data.Pool().size())) data.SetIndex(0);
  }

  ings_.clear();
  // Cleared before the early return, so an unavailable challenge reports zero rewards and no
  // ingredients.
  reward = sauseReward = levelDuration = 0;
  if (!dailyLevel_) {
    activeLevel_ = 0;
    Debug::LogError("DAILY :: no level of \"Levels\" loads as a one-pizza level :: the daily challenge is unavailable");
    return;
  }
  dailyLevel_->LoadSolver();
  int total = 0;
  for (IPizza* pizza : dailyLevel_->Table()->PizzaList()) {
    for (const Ingredient& ing : pizza->Ingredients()) {
      ++total;
      // Counts per sort in order of first appearance: sorts a, b, a give (a, 2), (b, 1) and a
      // total of 3.
      auto it = std::find_if(ings_.begin(), ings_.end(), [&](auto& e) { return e.first == ing.Sort; });
      if (it == ings_.end()) ings_.emplace_back(ing.Sort, 1);
      else ++it->second;
    }
  }
  reward = total * dailyLevel_->Reward();
  sauseReward = SauseRewardFor(total);
  levelDuration = LevelDurationFor(total);
}

// 20 ingredients give 2 sauces, 23 give 3 and 0 give none.
int DailyChallengeController::SauseRewardFor(int _ingredients) { return int(std::ceil(float(_ingredients) / 10.0f)); }

// Past the last entry the current pool is shuffled again, not read anew from the folder. With
// three entries, index 2 leads to a reshuffle and index 0.
void DailyChallengeController::AdvanceIndex() {
  IDailyData& data = *persistantData;
  const int next = data.Index() + 1;
  if (next >= int(data.Pool().size())) {
    std::vector<int32_t> pool = data.Pool();
    SubtractiveRandom random(kShuffleSeed);
    SattoloCycle(pool, random);
    data.SetPool(std::move(pool));
    data.SetIndex(0);
  } else {
    data.SetIndex(next);
  }
}

int32_t DailyChallengeController::ClaimId(const IDailyData& _data) {
  uint32_t h = 2166136261u;  // FNV-1a over the fields a claim changes
  for (int32_t v : {_data.Index(), SerializedDailyData::EpochSeconds(_data.EndDate()), _data.Streak(),
                    int32_t(_data.Pool().size())})
    for (int shift = 0; shift < 32; shift += 8) h = (h ^ ((uint32_t(v) >> shift) & 0xFFu)) * 16777619u;
  return h == 0 ? 1 : int32_t(h);
}

void DailyChallengeController::MarkClaimed() {
  IDailyData& data = *persistantData;
  const int streak = data.Streak() + 1;
  data.SetStreak(streak >= 5 ? 0 : streak);
  // Completed from here on, so a crash before the level closes cannot offer it twice.
  data.SetParticipated(true);
  AdvanceIndex();
}

void DailyChallengeController::RewardClaimed() {
  const int32_t claim = ClaimId(*persistantData);
  const int sauses = sauseReward, exp = reward;  // the next level's values replace them
  MarkClaimed();
  PrepareLevel();
  playerAccess->SetSauses(int(std::min<int64_t>(int64_t(playerAccess->Sauses()) + sauses, INT32_MAX)));
  playerAccess->Write(exp);
  // The reward and the mark of its claim reach the disk in one save, before the record
  // that says it was claimed: a crash between the two writes is completed at the next
  // start from the mark, neither lost nor paid again.
  PlayerPrefs::SetInt(kClaimKey, claim);
  PlayerPrefs::Save();
  Persist();
}

void DailyChallengeController::Skip() {
  AdvanceIndex();
  persistantData->SetParticipated(false);
  PrepareLevel();
  Persist();
  // Comes last, so a screen that redraws reads the new level and its rewards.
  if (content) content->UpdateContent();
}

void DailyChallengeController::Renew(IStopwachObservable& _firedStopwatch) {
  (void)_firedStopwatch;
  // The scene plays, pays and completes the level it started with; renewing now would
  // swap the next period's level and rewards in under it.
  if (levelInPlay_) {
    renewalDue_ = true;
    return;
  }
  RenewPeriod();
}

void DailyChallengeController::RenewPeriod() {
  IDailyData& data = *persistantData;
  if (!data.Participated()) Skip();
  data.SetParticipated(false);
  data.SetEndDate(Now() + std::chrono::seconds(values.ChallengeResetTime));
  Persist();
  timer->RescheduleObservableStopwatch(eventTimer_, PeriodLength());
}

void DailyChallengeController::Close(bool _participated) {
  persistantData->SetParticipated(_participated);
  levelInPlay_ = false;
  if (std::exchange(renewalDue_, false)) RenewPeriod();  // stores the record
  else Persist();
  Application::SetTargetFrameRate(30);
  navigation->LoadTypeOfScene(SCENE_TYPE::MAIN_SCENE);
}

void DailyChallengeController::Persist() {
  if (store) store();
}

}  // namespace QV::Challenges::Daily
